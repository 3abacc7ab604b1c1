#include "platform/win32/win32_show_counters.h"

// The single counter set, built on first use and shared process-wide.
Win32ShowCounters& win32ShowCounters() {
    static Win32ShowCounters counters;
    return counters;
}

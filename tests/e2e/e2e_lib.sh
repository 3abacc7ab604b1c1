# shellcheck shell=bash
# shellcheck disable=SC2034  # its variables are read by the scripts that source it
# Shared steps of the end-to-end scripts: a private X screen, the program under test (natively or
# through a runner such as wine), its windows, clicks and close requests. Source it from a script.
#
#   e2e_start_display 1280x720 [opt...]  a fresh Xvfb screen of that size (and Xvfb options), which
#                                        does not reset (unless -terminate); DISPLAY points at it
#   e2e_launch <program> [runner...]     starts the program; its output goes to $e2e_log; with the
#                                        runner wine, in $WINEPREFIX, one run at a time
#   e2e_find_window <name pattern>       prints the id of a visible window so named, or fails
#   e2e_wait_window <name pattern> [s]   the same, waiting for it while the program runs
#   e2e_click <window> <x> <y>           a left click at client coordinates
#   e2e_click_start                      waits for the configuration dialog and clicks its Start
#   e2e_close_window <window>            a window manager's close request (WM_DELETE_WINDOW)
#   e2e_wait_exit [s]                    waits for the program; its exit code in $e2e_exit_code
#                                        (124: still running)
#   e2e_fail <message>                   reports, shows the program's output and ends with 1
#   e2e_skip <message>                   reports and ends with 77, which ctest counts as skipped
#   e2e_start_show [s] [s]               clicks Start and waits for the show's window (left in
#                                        $e2e_show) and for its title to report frames
#   e2e_window_size <window>             prints its client size, WxH
#   e2e_show_remote <command...>         asks the Windows show under Wine through show_remote.exe
#   e2e_show_counters                    prints a new counters line from the show, or fails
#   e2e_counter <name> <line>            prints one value of a counters line
#   e2e_prepare_wine                     (for e2e_launch) takes the prefix's lock and makes it
#   e2e_name_regex <pattern>             (for the window searches) the pattern's plain beginning
#   e2e_cleanup                          the trap on exit: stops what was started here
#
# Titles and the dialog's controls: $e2e_dialog_title, $e2e_show_title (patterns) and the
# client coordinates $e2e_start_button, $e2e_cancel_button, $e2e_fullscreen_box,
# $e2e_show_text_box. Temporary files go in $e2e_tmp, removed on exit.

e2e_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
e2e_tmp="$(mktemp -d)"
e2e_log="$e2e_tmp/program.log"
e2e_xvfb_pid=""
e2e_program_pid=""
e2e_uses_wine=""
e2e_show="" # the show's window, once e2e_start_show found it

# Window names as bash patterns, matched with case: the dialog's and the show's differ only in it.
readonly e2e_dialog_title='velqorn bbq 2010'
readonly e2e_show_title='Velqorn BBQ 2010*'
# Client coordinates of the dialog's controls: the middle of each.
readonly e2e_start_button=(367 29)
readonly e2e_cancel_button=(367 139)
readonly e2e_fullscreen_box=(55 162)
readonly e2e_show_text_box=(150 162)

e2e_cleanup() {
    if [ -n "$e2e_program_pid" ] && kill -0 "$e2e_program_pid" 2>/dev/null; then
        kill "$e2e_program_pid" 2>/dev/null
        sleep 1
        kill -9 "$e2e_program_pid" 2>/dev/null
    fi
    [ -n "$e2e_uses_wine" ] && timeout 30 wineserver -w
    # Waited for: a server still shutting down would remove the socket of the next one that
    # takes its display number.
    if [ -n "$e2e_xvfb_pid" ]; then
        kill "$e2e_xvfb_pid" 2>/dev/null
        wait "$e2e_xvfb_pid" 2>/dev/null
    fi
    rm -rf "$e2e_tmp"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$e2e_program_pid" ] && ! kill -0 "$e2e_program_pid" 2>/dev/null; then
        local code=0
        wait "$e2e_program_pid" 2>/dev/null || code=$?
        echo "(the program had ended with exit code $code)" >&2
    fi
    if [ -s "$e2e_log" ]; then
        echo "--- program output (last lines) ---" >&2
        tail -n 20 "$e2e_log" >&2
    fi
    exit 1
}

e2e_skip() {
    echo "SKIP: $*" >&2
    exit 77
}

e2e_start_display() {
    local size="$1"
    shift # the rest: more Xvfb options
    command -v Xvfb >/dev/null || e2e_skip "Xvfb is not installed"
    command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
    # A desktop's server never resets (its window manager stays); a bare one resets whenever its
    # last client leaves, and turns away the next meanwhile: a test's short-lived xdotool would race
    # the program. The caller's options come after, so its -terminate overrides.
    mkfifo "$e2e_tmp/displayfd"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$e2e_tmp/displayfd" >"$e2e_tmp/xvfb.log" 2>&1 &
    e2e_xvfb_pid=$!
    local number
    read -r -t 20 number <"$e2e_tmp/displayfd" || e2e_fail "Xvfb did not start"
    export DISPLAY=":$number"
}

# Wine keeps one server per prefix, and it stays bound to the X screen it started on: runs on
# different screens must not overlap in one prefix. A lock takes turns, and each run lets the
# previous server end first. The prefix is made on first use.
e2e_prepare_wine() {
    command -v wine >/dev/null || e2e_skip "wine is not installed"
    local prefix="${WINEPREFIX:-$HOME/.wine}"
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.e2e-lock"
    flock 9
    timeout 60 wineserver -w
    if [ ! -d "$prefix/drive_c" ]; then
        WINEDEBUG=-all wineboot --init >/dev/null 2>&1
        timeout 60 wineserver -w
    fi
    e2e_uses_wine=1
}

e2e_launch() {
    local program="$1"
    shift
    if [ $# -gt 0 ] && [ "$(basename "$1")" = wine ] && [ -z "$e2e_uses_wine" ]; then
        # A test that drives the show through show_remote.exe cannot run without it.
        [ -z "${E2E_SHOW_REMOTE:-}" ] || [ -f "$E2E_SHOW_REMOTE" ] ||
            e2e_skip "no show_remote.exe at $E2E_SHOW_REMOTE (build the win32 preset first)"
        e2e_prepare_wine
    fi
    [ -x "$program" ] || [ -f "$program" ] || e2e_fail "no program at $program"
    "$@" "$program" >"$e2e_log" 2>&1 &
    e2e_program_pid=$!
}

# What xdotool searches for: the pattern's plain beginning, as a regular expression. xdotool
# matches without case; the whole pattern is then matched with case.
e2e_name_regex() {
    local prefix="${1%%[*?[\\]*}"
    printf '^%s' "$(printf '%s' "$prefix" | sed 's/[][\\.*^$+?(){}|]/\\&/g')"
}

e2e_find_window() {
    local window
    for window in $(xdotool search --onlyvisible --name "$(e2e_name_regex "$1")" 2>/dev/null); do
        # shellcheck disable=SC2053  # the name is a pattern
        if [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == $1 ]]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

# The X server of the test machines now and then drops a client that connects just as another
# disconnects, so the wait holds one connection open (--sync) instead of polling with new ones:
# the program's own connections are not raced.
e2e_wait_window() {
    local name="$1" seconds="${2:-30}" deadline window
    deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$e2e_program_pid" 2>/dev/null || return 1
        # In spells of a few seconds, so that a program that ended is noticed.
        timeout 5 xdotool search --sync --onlyvisible --name "$(e2e_name_regex "$name")" >/dev/null 2>&1 || continue
        e2e_find_window "$name" && return 0
        sleep 0.5 # a window whose name differs only in case
    done
    return 1
}

# A click whose connection the X server dropped was never sent, so it is tried again.
e2e_click() {
    for _ in 1 2 3; do
        xdotool mousemove --window "$1" "$2" "$3" click 1 2>/dev/null && return 0
        sleep 0.2
    done
    e2e_fail "could not click at $2,$3"
}

e2e_click_start() {
    local dialog
    dialog="$(e2e_wait_window "$e2e_dialog_title" 90)" || e2e_fail "the configuration dialog did not appear"
    sleep 0.5 # let the dialog finish drawing before it is clicked
    e2e_click "$dialog" "${e2e_start_button[@]}"
}

# From the dialog to a show that draws: clicks Start, waits for the show's window and then for its
# title to report a frame rate, which it does only as it presents a frame (a rate of 0 on a machine
# too busy for one frame a second); the window is left in e2e_show. Fails the test otherwise.
# e2e_start_show [seconds for the window] [seconds for the first frame rate]
e2e_start_show() {
    local appear="${1:-90}" frames="${2:-60}"
    e2e_click_start
    e2e_show="$(e2e_wait_window "$e2e_show_title" "$appear")" || e2e_fail "the show's window did not open"
    e2e_wait_window 'Velqorn BBQ 2010 \[[0-9]* fps\]' "$frames" >/dev/null ||
        e2e_fail "the title never reported frames: '$(xdotool getwindowname "$e2e_show" 2>/dev/null)'"
}

e2e_close_window() {
    python3 "$e2e_dir/send_close_request.py" "$1"
}

e2e_wait_exit() {
    local seconds="${1:-20}" waited=0
    while kill -0 "$e2e_program_pid" 2>/dev/null; do
        if [ "$waited" -ge $((seconds * 4)) ]; then
            e2e_exit_code=124
            return
        fi
        sleep 0.25
        waited=$((waited + 1))
    done
    e2e_exit_code=0
    wait "$e2e_program_pid" || e2e_exit_code=$?
    e2e_program_pid=""
}

# Width and height of a window, as "WxH".
e2e_window_size() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: *//p'
}

# The Windows show under Wine answers a helper program (tests/e2e/win32/show_remote.cpp, its exe
# named by $E2E_SHOW_REMOTE) that runs in the same prefix: e2e_show_remote <command...>
e2e_show_remote() {
    { [ -n "${E2E_SHOW_REMOTE:-}" ] && [ -f "$E2E_SHOW_REMOTE" ]; } ||
        e2e_skip "no show_remote.exe at '${E2E_SHOW_REMOTE:-}' (build the win32 preset first)"
    WINEDEBUG=-all timeout 60 wine "$E2E_SHOW_REMOTE" "$@" 2>>"$e2e_tmp/show_remote.log" | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

# The counters line the show gives on request (frames, clock, sound): the Linux show prints one on
# SIGUSR1, the Windows show answers show_remote. Prints a new one, or fails when none comes.
e2e_show_counters() {
    if [ -n "$e2e_uses_wine" ]; then
        local line
        { line="$(e2e_show_remote counters)" && [ -n "$line" ]; } || e2e_fail "the show gave no counters"
        echo "$line"
        return 0
    fi
    local before
    before="$(grep -c '^velqorn-bbq counters:' "$e2e_log")"
    kill -USR1 "$e2e_program_pid" 2>/dev/null || e2e_fail "the show is gone"
    for _ in $(seq 100); do
        [ "$(grep -c '^velqorn-bbq counters:' "$e2e_log")" -gt "$before" ] && break
        sleep 0.1
    done
    [ "$(grep -c '^velqorn-bbq counters:' "$e2e_log")" -gt "$before" ] || e2e_fail "the show printed no counters"
    grep '^velqorn-bbq counters:' "$e2e_log" | tail -n 1
}

# One value of a counters line: e2e_counter <name> <line>
e2e_counter() { sed -n "s/.* $1=\(-\{0,1\}[0-9.]*\).*/\1/p" <<<"$2"; }

#include "platform/sdl/display_session.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The globals of a compositor SDL's driver cannot do without.
struct WaylandGlobals {
    bool compositor = false;
    bool shell = false;
    bool seat = false;
};

void onGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    auto* globals = static_cast<WaylandGlobals*>(data);
    if (std::strcmp(interface, "wl_compositor") == 0) globals->compositor = true;
    if (std::strcmp(interface, "xdg_wm_base") == 0) globals->shell = true;
    if (std::strcmp(interface, "wl_seat") == 0) globals->seat = true;
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {&onGlobal, &onGlobalRemoved};

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

void probeWayland(DisplaySession& session) {
    if (!named("WAYLAND_DISPLAY")) return;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return;
    session.wayland = true;
    WaylandGlobals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    session.waylandComplete = globals.compositor && globals.shell && globals.seat;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
}

// The probe's connection to the X server stays open while the show runs on it: a bare X server
// (xinit's, a kiosk's) resets when its last client leaves, and refuses the clients that come
// while it does, so GTK's dialog and SDL's window would find it gone in some runs.
Display* heldX11 = nullptr;

void probeX11(DisplaySession& session) {
    if (!named("DISPLAY")) return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    session.x11 = true;
    heldX11 = display;
}

void letGoOfX11() {
    if (heldX11 == nullptr) return;
    XCloseDisplay(heldX11);
    heldX11 = nullptr;
}

}  // namespace

DisplayKind chooseDisplay(const DisplaySession& session) {
    if (session.wayland && session.waylandComplete) return DisplayKind::Wayland;
    if (session.x11) return DisplayKind::X11;
    return DisplayKind::Absent;
}

DisplaySession probeDisplaySession() {
    DisplaySession session;
    probeWayland(session);
    probeX11(session);
    return session;
}

void useDisplay(DisplayKind kind) {
    if (kind != DisplayKind::X11) letGoOfX11();
    if (kind == DisplayKind::Absent) return;
    const bool wayland = kind == DisplayKind::Wayland;
    setenv("GDK_BACKEND", wayland ? "wayland" : "x11", 0);
    // SDL's hint gives way to SDL_VIDEODRIVER when the user set it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "wayland" : "x11");
}

const char* whyNoDisplay(const DisplaySession& session) {
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (session.wayland) return "the Wayland compositor offers no seat or no desktop windows, and no X server answers";
    return "no X server or Wayland compositor answers at DISPLAY or WAYLAND_DISPLAY";
}

void endWithoutDisplay(const char* why) {
    std::fprintf(stderr, "velqorn-bbq: no display to show on: %s\n", why);
    std::exit(kExitNoDisplay);
}

#pragma once

// Where the show's windows go on Linux: an X server, a Wayland compositor, or nowhere.
enum class DisplayKind { Absent, X11, Wayland };

// What the environment names and what answers.
struct DisplaySession {
    bool x11 = false;      // DISPLAY names an X server that accepts us
    bool wayland = false;  // WAYLAND_DISPLAY names a compositor that accepts us
    // It offers what SDL's Wayland driver needs: surfaces, desktop windows (xdg-shell) and a seat.
    // Without a seat (a kiosk, a headless compositor) SDL's driver crashes while starting.
    bool waylandComplete = false;
};

// Native Wayland when the compositor offers everything SDL's driver needs, in a Wayland session
// with or without Xwayland beside it; X11 otherwise; none when neither answers.
DisplayKind chooseDisplay(const DisplaySession& session);

// Asks the servers the environment names. The connection to an X server that answers stays open
// for the show, so a bare server does not reset between the probe and the windows.
DisplaySession probeDisplaySession();

// Points GTK and SDL at `kind`, unless the user already named a backend (GDK_BACKEND) or a driver
// (SDL_VIDEODRIVER); says nothing. Lets go of the X server when the show goes elsewhere.
void useDisplay(DisplayKind kind);

// The exit code of a show with no display to open its windows on.
inline constexpr int kExitNoDisplay = 1;

// Why a session offers no display, in a few words.
const char* whyNoDisplay(const DisplaySession& session);

// One line on stderr saying why, then the process ends with kExitNoDisplay: nothing was created.
[[noreturn]] void endWithoutDisplay(const char* why);

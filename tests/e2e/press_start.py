#!/usr/bin/env python3
"""Presses the configuration dialog's Start through the accessibility bus, as a screen reader would:
the same on X11 and on Wayland, wherever the compositor placed the dialog.

    press_start.py SECONDS [--windowed]

Waits at most SECONDS for an application named velqorn-bbq with a push button named Start, runs
the button's click action and exits 0; exits 1 when none turned up. With --windowed, first clears
the Fullscreen check box, so the show opens in a window.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_control(node, role, name, depth=0):
    if node is None or depth > 12:
        return None
    if node.get_role() == role and node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        found = find_control(node.get_child_at_index(i), role, name, depth + 1)
        if found is not None:
            return found
    return None


def dialog_control(role, name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is not None and application.get_name() == "velqorn-bbq":
            return find_control(application, role, name)
    return None


def clear_fullscreen():
    box = dialog_control(Atspi.Role.CHECK_BOX, "Fullscreen")
    if box is None:
        raise LookupError("no Fullscreen check box")
    if box.get_state_set().contains(Atspi.StateType.CHECKED):
        box.do_action(0)


def main():
    deadline = time.monotonic() + float(sys.argv[1])
    windowed = "--windowed" in sys.argv[2:]
    while time.monotonic() < deadline:
        try:
            button = dialog_control(Atspi.Role.PUSH_BUTTON, "Start")
            if button is not None:
                if windowed:
                    clear_fullscreen()
                button.do_action(0)
                return 0
        except gi.repository.GLib.Error:
            pass  # the dialog went while it was looked at
        time.sleep(0.25)
    print("no Start button of velqorn-bbq on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env bash
# The show, started from the dialog, opens its window, presents frames (the title reports a frame
# rate, which it does only on a present) and ends with exit code 0 when asked to quit: by Escape,
# by a close request as a window manager sends it when the window's close box is clicked, or (the
# Linux build) by SIGINT as Ctrl-C sends it or SIGTERM, which end it through the same teardown (a
# process the signal killed would end with 128 + the signal's number).
# Usage: show_quits.sh <escape|close|sigint|sigterm> <program> [runner...]
#        (runner: e.g. wine for the Windows build)
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ $# -ge 2 ] || {
    echo "usage: $0 <escape|close|sigint|sigterm> <program> [runner...]" >&2
    exit 2
}
request="$1"
program="$2"
shift 2
runner=("$@")

readonly appear_seconds=90 # Wine starts slowly on a fresh screen
readonly frames_seconds=30 # the title changes a little more than a second after the first frame
readonly exit_seconds=30

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

e2e_start_display 1280x720
e2e_launch "$program" "${runner[@]}"
e2e_start_show "$appear_seconds" "$frames_seconds"
show="$e2e_show"

case "$request" in
    escape)
        xdotool windowfocus --sync "$show" 2>/dev/null
        # The show may be gone before the key's release reaches it.
        xdotool key --window "$show" Escape 2>/dev/null
        ;;
    close)
        e2e_close_window "$show" || e2e_fail "the close request could not be sent"
        ;;
    sigint | sigterm)
        # Started in the background by a script, the program finds SIGINT ignored; it must take it.
        kill -"${request#sig}" "$e2e_program_pid"
        ;;
    *)
        echo "unknown request: $request" >&2
        exit 2
        ;;
esac
e2e_wait_exit "$exit_seconds"
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after $request, expected 0 (124: still running)"
echo "PASS: $request"

#!/usr/bin/env bash
# The configuration dialog end to end, on a private X screen.
# Usage: dialog_e2e.sh <scenario> <program> [runner...]   (runner: e.g. wine for the Windows build)
#   start         the dialog appears with its title and size; Start opens the show, Escape ends it with 0
#   cancel        Visit Us leaves the dialog open; Cancel ends with 0 and no show window
#   close-box     the close box ends with 0 and no show window
#   fullscreen    on a 4:3 screen the show fills it; with Fullscreen unticked it opens 16:9 windowed
#   aspect        on a 4:3 screen the show is letterboxed; with the 16:9 entry chosen it fills the screen
#   check-boxes   each click on Fullscreen and Show text flips the box, a second click restores it
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ $# -ge 2 ] || {
    echo "usage: $0 <scenario> <program> [runner...]" >&2
    exit 2
}
scenario="$1"
program="$2"
shift 2
runner=("$@")

# Seconds to wait for a window; Wine starts slowly on a fresh screen.
readonly appear_seconds=90

open_dialog() {
    e2e_launch "$program" "${runner[@]}"
    dialog="$(e2e_wait_window "$e2e_dialog_title" "$appear_seconds")" || e2e_fail "the configuration dialog did not appear"
    sleep 0.5 # the first paint
}

# The program ends with `expected` and never opens the show's window on the way.
expect_exit_without_show() {
    local expected="$1" waited=0
    while kill -0 "$e2e_program_pid" 2>/dev/null && [ "$waited" -lt 80 ]; do
        e2e_find_window "$e2e_show_title" >/dev/null && e2e_fail "the show's window opened"
        sleep 0.25
        waited=$((waited + 1))
    done
    e2e_wait_exit 5
    [ "$e2e_exit_code" = "$expected" ] || e2e_fail "exit code $e2e_exit_code, expected $expected"
}

# Starts the show from the open dialog and keeps the size of its window in show_size.
start_show() {
    e2e_click "$dialog" "${e2e_start_button[@]}"
    show="$(e2e_wait_window "$e2e_show_title" "$appear_seconds")" || e2e_fail "the show's window did not open after Start"
    sleep 1 # fullscreen switches settle
    show_size="$(e2e_window_size "$show")"
    e2e_find_window "$e2e_dialog_title" >/dev/null && e2e_fail "the dialog is still open"
}

end_show() {
    # The show may be gone before the key's release reaches it.
    xdotool key --window "$show" Escape 2>/dev/null
    e2e_wait_exit 30
    [ "$e2e_exit_code" = 0 ] || e2e_fail "the show ended with $e2e_exit_code after Escape"
}

show_window_size_after_start() {
    start_show
    end_show
}

# The brightest value (0 to 1) in the screen's top 90 rows over a few seconds of the show: where a
# letterbox bar stands it stays 0.
top_band_peak() {
    local peak=0 value
    for _ in 1 2 3 4 5; do
        sleep 1
        import -window root -crop "${1}x90+0+0" +repage "$e2e_tmp/top-band.png"
        value="$(convert "$e2e_tmp/top-band.png" -format '%[fx:maxima]' info:)"
        peak="$(awk -v a="$peak" -v b="$value" 'BEGIN { print (b > a) ? b : a }')"
    done
    echo "$peak"
}

check_box_pixels() {
    local x="$1" y="$2"
    xdotool mousemove --window "$dialog" 200 100 # no hover highlight on the box
    sleep 0.3
    import -window "$dialog" -crop "16x16+$((x - 50))+$((y - 8))" +repage "$e2e_tmp/box-$3.png"
}

# Focus rings and anti-aliasing move a pixel or two; a flipped box changes many.
differs() {
    local count
    count="$(compare -fuzz 20% -metric AE "$1" "$2" null: 2>&1)"
    [ "${count%% *}" != 0 ]
}

case "$scenario" in
    start)
        e2e_start_display 1280x720
        open_dialog
        [ "$(xdotool getwindowname "$dialog")" = "velqorn bbq 2010" ] || e2e_fail "dialog title '$(xdotool getwindowname "$dialog")'"
        [ "$(e2e_window_size "$dialog")" = 410x175 ] || e2e_fail "dialog client size $(e2e_window_size "$dialog")"
        show_window_size_after_start
        [ "$show_size" = 1280x720 ] || e2e_fail "show window $show_size on a 1280x720 screen"
        ;;
    cancel)
        e2e_start_display 1280x720
        open_dialog
        e2e_click "$dialog" 367 61 # Visit Us
        sleep 3
        kill -0 "$e2e_program_pid" 2>/dev/null || e2e_fail "Visit Us ended the program"
        e2e_find_window "$e2e_dialog_title" >/dev/null || e2e_fail "Visit Us closed the dialog"
        e2e_click "$dialog" "${e2e_cancel_button[@]}"
        expect_exit_without_show 0
        ;;
    close-box)
        e2e_start_display 1280x720
        open_dialog
        e2e_close_window "$dialog"
        expect_exit_without_show 0
        ;;
    fullscreen)
        # On a 16:9 screen a windowed show is as large as a fullscreen one; a 4:3 screen tells them apart.
        e2e_start_display 1024x768
        open_dialog
        show_window_size_after_start
        [ "$show_size" = 1024x768 ] || e2e_fail "fullscreen show window $show_size on a 1024x768 screen"
        open_dialog
        e2e_click "$dialog" "${e2e_fullscreen_box[@]}"
        sleep 0.5
        show_window_size_after_start
        [ "$show_size" = 1024x576 ] || e2e_fail "windowed show window $show_size, expected 1024x576"
        ;;
    aspect)
        # A 4:3 screen preselects 4:3: the 16:9 picture gets black bars above and below. Telling
        # the show that the screen is 16:9 makes it fill the screen.
        e2e_start_display 1024x768
        open_dialog
        start_show
        peak="$(top_band_peak 1024)"
        end_show
        [ "$peak" = 0 ] || e2e_fail "no bar above the picture with the 4:3 aspect (brightest $peak)"
        open_dialog
        e2e_click "$dialog" 245 27 # the Aspect list's first entry, 16:9
        sleep 0.5
        start_show
        peak="$(top_band_peak 1024)"
        end_show
        [ "$peak" != 0 ] || e2e_fail "the top of the screen stayed black with the 16:9 aspect"
        ;;
    check-boxes)
        e2e_start_display 1280x720
        open_dialog
        for box in fullscreen show_text; do
            if [ "$box" = fullscreen ]; then position=("${e2e_fullscreen_box[@]}"); else position=("${e2e_show_text_box[@]}"); fi
            check_box_pixels "${position[@]}" "$box-before"
            e2e_click "$dialog" "${position[@]}"
            sleep 0.5
            check_box_pixels "${position[@]}" "$box-once"
            e2e_click "$dialog" "${position[@]}"
            sleep 0.5
            check_box_pixels "${position[@]}" "$box-twice"
            differs "$e2e_tmp/box-$box-before.png" "$e2e_tmp/box-$box-once.png" || e2e_fail "$box did not change on a click"
            differs "$e2e_tmp/box-$box-before.png" "$e2e_tmp/box-$box-twice.png" && e2e_fail "$box did not come back on a second click"
        done
        e2e_click "$dialog" "${e2e_cancel_button[@]}"
        expect_exit_without_show 0
        ;;
    *)
        echo "unknown scenario: $scenario" >&2
        exit 2
        ;;
esac
echo "PASS: $scenario"

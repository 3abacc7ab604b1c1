#!/usr/bin/env bash
# velqorn-capture end to end, with no display: the files it writes, checked by ffprobe and
# ffmpeg, and its answers to bad options and to Ctrl-C.
# Usage: capture_e2e.sh <scenario> <velqorn-capture> <xm2wav> <module.xm> <project root>
#   video           a 3-second .mp4: H.264 at the size asked, the right frame count, AAC stereo at
#                   44.1 kHz, its index before its data (a browser plays it while it downloads),
#                   and a sound track that follows xm2wav's render of the same span
#   identical       two captures of the same 2 seconds are the same bytes
#   stills          each of several stills asked at once is the picture of its own moment
#   run             ./run --seconds 2 with no display writes a playable velqorn-bbq.mp4
#   aligned-FORMAT  the sound track of a .mp4, .mkv or .webm decodes to xm2wav's render of the same
#                   span at offset 0, to within 2 samples: the first sample goes with the first picture
#   aligned-FORMAT-FPS  the same at FPS frames a second, with as many pictures as that span holds
#   bad-options     each bad command line ends with a one-line error and its exit code
#   no-gl           with no EGL to draw with, a video or a still ends with a one-line error and 1
#   interrupt       Ctrl-C ends with 130 and a complete file of the frames drawn so far
#   interrupt-stills  Ctrl-C before the last still ends with 130: stills drawn are kept, the rest
#                   are not written
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ $# -eq 5 ] || {
    echo "usage: $0 <scenario> <velqorn-capture> <xm2wav> <module.xm> <project root>" >&2
    exit 2
}
scenario="$1"
capture="$2"
xm2wav="$3"
module="$4"
root="$5"

# The capture draws offscreen: it must not need, or find, a display.
unset DISPLAY WAYLAND_DISPLAY
[ -x "$capture" ] || e2e_skip "no capture tool at $capture"
{ command -v ffprobe >/dev/null && command -v ffmpeg >/dev/null; } || e2e_skip "ffprobe and ffmpeg are not installed"
cd "$e2e_tmp" || exit 1

# Small pictures keep the drawing quick; the checks do not depend on the size.
readonly size_w=320 size_h=180 fps=30

probe() { # probe <file> <stream> <entries>: one value per line
    ffprobe -v error -select_streams "$2" -count_frames -show_entries "stream=$3" -of default=nw=1:nk=1 "$1"
}

expect_value() { # expect_value <what> <actual> <expected>
    [ "$2" = "$3" ] || e2e_fail "$1: $2, expected $3"
}

check_playable() { # check_playable <file>: ffmpeg decodes every frame of it without a word
    local errors
    errors="$(ffmpeg -v error -i "$1" -f null - 2>&1)" || e2e_fail "$1 does not decode"
    [ -z "$errors" ] || e2e_fail "$1 decodes with errors: $errors"
}

python=""
find_numpy_python() { # sets python to the first that has numpy; skips the test when none has
    local candidate
    for candidate in /usr/bin/python3 python3; do
        if "$candidate" -c 'import numpy' 2>/dev/null; then
            python="$candidate"
            return
        fi
    done
    e2e_skip "numpy is not installed"
}

scenario_video() {
    local start=10 seconds=3
    "$capture" --size "${size_w}x${size_h}" --fps "$fps" --start "$start" --seconds "$seconds" show.mp4 \
        >"$e2e_log" 2>&1 || e2e_fail "the capture failed"
    expect_value "video codec" "$(probe show.mp4 v:0 codec_name)" h264
    expect_value "pixel format" "$(probe show.mp4 v:0 pix_fmt)" yuv420p
    expect_value "width" "$(probe show.mp4 v:0 width)" "$size_w"
    expect_value "height" "$(probe show.mp4 v:0 height)" "$size_h"
    expect_value "frames" "$(probe show.mp4 v:0 nb_read_frames)" $((seconds * fps))
    expect_value "sound codec" "$(probe show.mp4 a:0 codec_name)" aac
    expect_value "sample rate" "$(probe show.mp4 a:0 sample_rate)" 44100
    expect_value "channels" "$(probe show.mp4 a:0 channels)" 2
    check_playable show.mp4
    local boxes
    boxes="$(ffprobe -v trace show.mp4 2>&1 | sed -nE "s/.*type:'(moov|mdat)' parent:'root'.*/\1/p" | tr '\n' ' ')"
    expect_value "top-level boxes" "$boxes" "moov mdat "

    # The sound track against the player's own render of the song up to the capture's end.
    ffmpeg -v error -i show.mp4 -map a:0 -f s16le -ac 2 -ar 44100 sound.raw || e2e_fail "cannot decode the sound"
    "$xm2wav" --seconds $((start + seconds)) "$module" reference.wav >/dev/null || e2e_fail "xm2wav failed"
    find_numpy_python
    "$python" "$e2e_dir/correlate_audio.py" sound.raw reference.wav --threshold 0.99 --window 0.25 \
        --slack 0.05 --anchor 1.0 --min-windows 8 || e2e_fail "the sound track does not follow the song"
}

scenario_aligned() { # scenario_aligned <extension> [frames a second]
    local start=10 seconds=3 file="show.$1" rate="${2:-$fps}"
    find_numpy_python
    "$capture" --size "${size_w}x${size_h}" --fps "$rate" --start "$start" --seconds "$seconds" "$file" \
        >"$e2e_log" 2>&1 || e2e_fail "the capture failed"
    expect_value "frames at $rate fps" "$(probe "$file" v:0 nb_read_frames)" $((seconds * rate))
    # The pictures are timed at that rate: they span the seconds asked, as the sound does.
    local span
    span="$(ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 "$file" |
        sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ print $2 - $1 }')"
    awk -v s="$span" -v e="$seconds" -v r="$rate" 'BEGIN { exit !(s * r > e * r - 1.5 && s * r < e * r - 0.5) }' ||
        e2e_fail "the pictures of the $1 at $rate fps span $span s, not $seconds s less a frame"
    ffmpeg -v error -i "$file" -map a:0 -f s16le -ac 2 -ar 44100 sound.raw || e2e_fail "cannot decode the sound"
    "$xm2wav" --seconds $((start + seconds + 1)) "$module" reference.wav >/dev/null || e2e_fail "xm2wav failed"
    "$python" "$e2e_dir/sound_offset.py" sound.raw reference.wav --start "$start" --tolerance 2 ||
        e2e_fail "the sound track of the $1 at $rate fps is not where its pictures are"
}

scenario_identical() {
    # Letters are flying and splashing from 21 s on: their random tilts and the water are in the file.
    local options=(--size "${size_w}x${size_h}" --fps 15 --start 21 --seconds 2)
    "$capture" "${options[@]}" first.mkv >"$e2e_log" 2>&1 || e2e_fail "the first capture failed"
    "$capture" "${options[@]}" second.mkv >>"$e2e_log" 2>&1 || e2e_fail "the second capture failed"
    cmp first.mkv second.mkv || e2e_fail "two captures of the same span differ"
}

scenario_stills() {
    # The capture draws every frame of the show from the same start, so a still asked beside a later
    # one is the same picture as the one asked alone.
    local options=(--size "${size_w}x${size_h}" --fps "$fps")
    "$capture" "${options[@]}" --still 1:first.png --still 2:second.png >"$e2e_log" 2>&1 ||
        e2e_fail "the capture of two stills failed"
    "$capture" "${options[@]}" --still 1:alone.png >>"$e2e_log" 2>&1 || e2e_fail "the capture of one still failed"
    cmp first.png alone.png || e2e_fail "the first of two stills is not the picture of its moment"
    cmp -s first.png second.png && e2e_fail "stills a second apart are the same picture"
    return 0
}

scenario_run() {
    local file="$root/velqorn-bbq.mp4" kept=""
    # A capture the user made before is put back afterwards.
    if [ -e "$file" ]; then
        kept="$e2e_tmp/kept.mp4"
        mv "$file" "$kept"
    fi
    restore() {
        rm -f "$file"
        [ -n "$kept" ] && mv "$kept" "$file"
    }
    "$root/run" --seconds 2 --size "${size_w}x${size_h}" --fps "$fps" >"$e2e_log" 2>&1 || {
        restore
        e2e_fail "./run failed"
    }
    grep -qF "$file" "$e2e_log" || {
        restore
        e2e_fail "./run did not say where the file is"
    }
    local frames
    frames="$(probe "$file" v:0 nb_read_frames)"
    check_playable "$file" || true
    restore
    expect_value "frames" "$frames" $((2 * fps))
}

scenario_bad_options() {
    # A folder that cannot exist, even for root: its parent is a file.
    : >plainfile
    # arguments | exit code; 2: the command line is wrong, 1: a file cannot be written
    local cases=(
        "--size 0x0 a.mp4|2"
        "--size 321x180 a.mp4|2"
        "--size wide a.mp4|2"
        "--fps 0 a.mp4|2"
        "--seconds -1 a.mp4|2"
        "--start -3 a.mp4|2"
        "--aspect 3:2 a.mp4|2"
        "--samples 8x a.mp4|2"
        "a.avi|2"
        "--still 999:a.png|2"
        "--still 5:a.jpg|2"
        "--unknown a.mp4|2"
        "|2"
        "/nonexistent/folder/a.mp4|1"
        "plainfile/a.mp4|1"
        "--still 5:/nonexistent/folder/a.png|1"
    )
    local entry arguments expected code lines
    for entry in "${cases[@]}"; do
        arguments="${entry%|*}"
        expected="${entry##*|}"
        # shellcheck disable=SC2086
        "$capture" $arguments >out.txt 2>err.txt
        code=$?
        [ "$code" -eq "$expected" ] || e2e_fail "'$arguments' ended with $code, expected $expected: $(cat err.txt)"
        lines="$(wc -l <err.txt)"
        [ "$lines" -eq 1 ] || e2e_fail "'$arguments' wrote $lines lines of error, expected one: $(cat err.txt)"
    done
    ls a.* .a.* >/dev/null 2>&1 && e2e_fail "a failed capture left a file behind"
    "$capture" --help >out.txt 2>err.txt || e2e_fail "--help did not end with 0"
    grep -q -- "--still" out.txt || e2e_fail "--help did not print the options on standard output"
    "$capture" --version >out.txt 2>err.txt || e2e_fail "--version did not end with 0"
    grep -q "velqorn-capture" out.txt || e2e_fail "--version did not name the tool"
}

scenario_no_gl() {
    # No EGL vendor to load: the capture cannot draw at all. Nothing is written, and a script that
    # runs it must see the failure.
    local cases=("a.mp4" "--still 5:a.png")
    local arguments code lines
    for arguments in "${cases[@]}"; do
        # shellcheck disable=SC2086
        __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent __EGL_VENDOR_LIBRARY_DIRS=/nonexistent \
            "$capture" --size "${size_w}x${size_h}" $arguments >out.txt 2>err.txt
        code=$?
        [ "$code" -eq 1 ] || e2e_fail "'$arguments' with no EGL ended with $code, expected 1: $(cat err.txt)"
        lines="$(wc -l <err.txt)"
        [ "$lines" -eq 1 ] || e2e_fail "'$arguments' with no EGL wrote $lines lines of error, expected one: $(cat err.txt)"
    done
    ls a.* .a.* >/dev/null 2>&1 && e2e_fail "a capture that could not draw left a file behind"
    return 0
}

interrupted_code=""
interrupt_capture() { # interrupt_capture <ready> <arguments...>: Ctrl-C once `ready` succeeds; sets interrupted_code
    local ready="$1"
    shift
    "$capture" --size "${size_w}x${size_h}" "$@" >"$e2e_log" 2>&1 &
    e2e_program_pid=$!
    local waited=0
    until eval "$ready"; do
        sleep 1
        waited=$((waited + 1))
        [ "$waited" -lt 120 ] || e2e_fail "no progress after 120 s"
    done
    sleep 1
    kill -INT "$e2e_program_pid"
    interrupted_code=0
    wait "$e2e_program_pid" || interrupted_code=$?
    e2e_program_pid=""
}

scenario_interrupt_stills() {
    # Frames that are not kept are stepped quickly, but the late still is 14400 of them away: Ctrl-C
    # comes a second after the first still is written, long before it.
    interrupt_capture "[ -e early.png ]" --fps 120 --still 0:early.png --still 120:late.png
    expect_value "exit code after Ctrl-C" "$interrupted_code" 130
    grep -q "interrupted" "$e2e_log" || e2e_fail "the capture did not say it was interrupted"
    [ -e early.png ] || e2e_fail "the still drawn before Ctrl-C was not kept"
    [ -e late.png ] && e2e_fail "a still that was never drawn was written"
    ls .early.png* .late.png* >/dev/null 2>&1 && e2e_fail "a partial still was left behind"
    return 0
}

scenario_interrupt() {
    # Until some frames are drawn: the progress line counts them.
    interrupt_capture "grep -q frames '$e2e_log' 2>/dev/null" --fps "$fps" --seconds 60 cut.mp4
    expect_value "exit code after Ctrl-C" "$interrupted_code" 130
    grep -q "Interrupted" "$e2e_log" || e2e_fail "the capture did not say it was interrupted"
    [ -e cut.mp4 ] || e2e_fail "no file after Ctrl-C"
    ls .cut.mp4* >/dev/null 2>&1 && e2e_fail "the partial file was left behind"
    check_playable cut.mp4
    local frames
    frames="$(probe cut.mp4 v:0 nb_read_frames)"
    { [ "$frames" -gt 0 ] && [ "$frames" -lt $((60 * fps)) ]; } || e2e_fail "$frames frames after Ctrl-C"
}

case "$scenario" in
    video) scenario_video ;;
    identical) scenario_identical ;;
    stills) scenario_stills ;;
    run) scenario_run ;;
    aligned-mp4 | aligned-mkv | aligned-webm) scenario_aligned "${scenario#aligned-}" ;;
    aligned-*-*)
        format="${scenario#aligned-}"
        scenario_aligned "${format%-*}" "${format#*-}"
        ;;
    bad-options) scenario_bad_options ;;
    no-gl) scenario_no_gl ;;
    interrupt) scenario_interrupt ;;
    interrupt-stills) scenario_interrupt_stills ;;
    *)
        echo "unknown scenario $scenario" >&2
        exit 2
        ;;
esac
echo "PASS: capture $scenario"

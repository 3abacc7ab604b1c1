#!/usr/bin/env python3
"""Levels of a rendered song, position by position, and the loop seam.

    check_levels.py render.wav [--position-seconds 5.12] [--loop-from 20] [--loop-to 24]

Reads a 16-bit stereo WAV (as xm2wav writes it). For every song position it prints the peak in
dBFS, the RMS level, the offset (mean) and the largest sample-to-sample jump. When the render
runs past the end of the song, it also compares the jump across each return from the last
position to the loop start with the largest jump anywhere else in the loop.
"""

import argparse
import array
import math
import sys
import wave

FULL_SCALE = 32768.0


def read_frames(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 2:
            sys.exit("expected 16-bit stereo")
        rate = w.getframerate()
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return rate, data


def stats(data, first_frame, last_frame):
    """Peak, RMS, mean and largest jump over frames [first_frame, last_frame), both channels."""
    peak = 0
    square_sum = 0.0
    total = 0
    jump = 0
    clipped = 0
    count = 0
    for channel in (0, 1):
        previous = None
        for value in data[2 * first_frame + channel:2 * last_frame:2]:
            magnitude = abs(value)
            peak = max(peak, magnitude)
            clipped += magnitude >= 32767
            square_sum += value * value
            total += value
            count += 1
            if previous is not None:
                jump = max(jump, abs(value - previous))
            previous = value
    rms = math.sqrt(square_sum / count) if count else 0.0
    return peak, rms, total / count if count else 0.0, jump, clipped


def db(value):
    return 20 * math.log10(value / FULL_SCALE) if value > 0 else float("-inf")


def largest_jump_at(data, frame, reach):
    """Largest sample-to-sample jump within `reach` frames either side of `frame`."""
    jump = 0
    for channel in (0, 1):
        lo = max(1, frame - reach)
        hi = min(len(data) // 2, frame + reach)
        for f in range(lo, hi):
            jump = max(jump, abs(data[2 * f + channel] - data[2 * (f - 1) + channel]))
    return jump


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("wav")
    parser.add_argument("--position-seconds", type=float, default=5.12)
    parser.add_argument("--loop-from", type=int, default=20)
    parser.add_argument("--loop-to", type=int, default=24)
    args = parser.parse_args()

    rate, data = read_frames(args.wav)
    frames = len(data) // 2
    per_position = round(args.position_seconds * rate)
    loop_length = args.loop_to - args.loop_from

    print("pos  peak dBFS  rms dBFS   offset  largest jump  clipped")
    slots = frames // per_position
    for slot in range(slots):
        position = slot if slot < args.loop_to else args.loop_from + (slot - args.loop_from) % loop_length
        peak, rms, mean, jump, clipped = stats(data, slot * per_position, (slot + 1) * per_position)
        print(f"{position:3d}  {db(peak):9.2f}  {db(rms):8.2f}  {mean:7.2f}  {jump:12d}  {clipped:7d}")

    peak, rms, mean, jump, clipped = stats(data, 0, frames)
    print(f"all  {db(peak):9.2f}  {db(rms):8.2f}  {mean:7.2f}  {jump:12d}  {clipped:7d}")

    seams = [args.loop_to * per_position + k * loop_length * per_position
             for k in range(0, (frames - args.loop_to * per_position) // (loop_length * per_position) + 1)]
    seams = [s for s in seams if 0 < s < frames]
    if seams:
        loop_start = args.loop_from * per_position
        loop_jump = stats(data, loop_start, min(frames, args.loop_to * per_position))[3]
        reach = 64
        for position in range(args.loop_from + 1, args.loop_to):
            boundary = position * per_position
            print(f"pattern start {position:2d} at {boundary / rate:8.3f} s: largest jump within {reach} frames "
                  f"{largest_jump_at(data, boundary, reach)}")
        for seam in seams:
            seam_jump = largest_jump_at(data, seam, reach)
            print(f"seam at {seam / rate:8.3f} s: largest jump within {reach} frames {seam_jump}, "
                  f"largest jump in the loop's first pass {loop_jump}")


if __name__ == "__main__":
    main()

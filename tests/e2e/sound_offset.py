#!/usr/bin/env python3
"""Where does a capture's sound track stand against the offline render of the same song?

    sound_offset.py recording.raw reference.wav --start SECONDS [--tolerance SAMPLES] [--search SAMPLES] [--length SECONDS] [--skip SECONDS]

The recording is raw 16-bit little-endian stereo at 44100 Hz, the sound track of a capture that
starts SECONDS into the song; the reference is the song from its beginning. Both are mixed to mono.
A stretch of the recording is looked for near START in the reference; its offset is the lag, in
samples, at which it matches best: 0 when recording[i] is reference[START + i], negative when the
sound comes late. The check passes when the offset is within the tolerance and the match is close
(peak normalised correlation of at least --threshold), so another place in the song cannot pass.
"""
import argparse
import sys

import numpy as np

from correlate_audio import RATE, normalised_correlation, read_raw, read_wav

SEARCH = 4096  # samples either side of the expected place
SKIP = 0.1  # seconds at the start of the recording left out: an encoder's first frame may be softened
LENGTH = 2.0  # seconds compared


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("recording")
    parser.add_argument("reference")
    parser.add_argument("--start", type=float, required=True, help="seconds into the song of the first sample")
    parser.add_argument("--tolerance", type=int, default=2, help="samples the offset may be off")
    parser.add_argument("--threshold", type=float, default=0.95)
    parser.add_argument("--search", type=int, default=SEARCH, help="samples either side of START looked at")
    parser.add_argument("--length", type=float, default=LENGTH, help="seconds compared")
    parser.add_argument("--skip", type=float, default=SKIP, help="seconds of the recording left out first")
    args = parser.parse_args()
    search = args.search

    recorded = read_raw(args.recording)
    reference = read_wav(args.reference)
    skip = int(args.skip * RATE)
    piece = recorded[skip : skip + int(args.length * RATE)]
    expected = int(round(args.start * RATE)) + skip
    low = expected - search
    if low < 0 or expected + len(piece) + search > len(reference) or len(piece) < int(args.length * RATE):
        print("the recording or the reference is too short to place the sound")
        return 1
    r = normalised_correlation(piece, reference[low : expected + len(piece) + search])
    at = int(np.argmax(r))
    offset = low + at - expected
    peak = float(r[at])
    where = "on time" if offset == 0 else f"{-offset} samples late" if offset < 0 else f"{offset} samples early"
    print(f"the sound is {where} (offset {offset}, peak correlation {peak:.4f})")
    return 0 if abs(offset) <= args.tolerance and peak >= args.threshold else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Does a recording of the show's sound follow the offline render of the same module?

    correlate_audio.py recording.raw reference.wav [--threshold T] [--window S] [--skip S] [--gaps SHARE]

The recording is raw 16-bit little-endian stereo at 44100 Hz; both are mixed to mono. From a given
time after the recording's first sound, the recording is cut into windows. The first window is
placed by looking for a longer stretch anywhere in the reference; every later one only near where
the previous one ended (within --slack seconds), so the recording must follow the reference in order. For each window the
peak of the normalised cross-correlation

    r(lag) = sum(x[i] * y[i + lag]) / sqrt(sum(x[i]^2) * sum(y[i + lag]^2))

is kept; the test passes when the median of those peaks reaches the threshold. A faithful copy
gives 1.0 in every window. A window in which the device dropped or repeated a few milliseconds of
sound scores lower, and the median forgives a minority of such windows. A wrong module, rate or
pitch, or chunks played out of order (sound from elsewhere in the song cannot match near the
expected place) score far lower in most windows. A sound server starved by a busy machine runs dry
and plays the rest late: with --gaps, those gaps of silence are cut out of the recording first, so
the windows after one are still looked for where the music went on.
"""
import argparse
import sys
import wave

import numpy as np

RATE = 44100
# The shortest run of digital silence taken for a gap (--gaps): far longer than a waveform's
# crossing of zero, shorter than a chunk of the ring.
GAP_SECONDS = 0.005


def mono(samples):
    stereo = samples.reshape(-1, 2).astype(np.float64)
    return stereo.mean(axis=1)


def read_raw(path):
    return mono(np.fromfile(path, dtype="<i2"))


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getframerate() != RATE or w.getnchannels() != 2 or w.getsampwidth() != 2:
            sys.exit(f"{path}: not 16-bit stereo at {RATE} Hz")
        return mono(np.frombuffer(w.readframes(w.getnframes()), dtype="<i2"))


def cut_gaps(x, shortest):
    """x without its runs of digital silence of at least `shortest` samples, and their total."""
    silent = np.concatenate(([False], x == 0.0, [False]))
    edges = np.diff(silent.astype(np.int8))
    starts, ends = np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]
    keep = np.ones(len(x), dtype=bool)
    cut = 0
    for start, end in zip(starts, ends):
        if end - start >= shortest:
            keep[start:end] = False
            cut += end - start
    return x[keep], cut


def first_sound(x, level=64.0):
    loud = np.nonzero(np.abs(x) > level)[0]
    return int(loud[0]) if loud.size else None


def normalised_correlation(x, y):
    """r(lag) for every lag at which x fits inside y, by FFT."""
    n = len(x) + len(y)
    size = 1 << (n - 1).bit_length()
    dot = np.fft.irfft(np.fft.rfft(y, size) * np.conj(np.fft.rfft(x, size)), size)[: len(y) - len(x) + 1]
    energy_y = np.concatenate(([0.0], np.cumsum(y * y)))
    window_energy = energy_y[len(x):] - energy_y[: len(y) - len(x) + 1]
    denominator = np.sqrt(np.maximum(window_energy, 1e-9) * max(np.dot(x, x), 1e-9))
    return dot / denominator


def best_match(x, y, low, high):
    """The lag in [low, high] (clipped to y) with the highest r, and that r."""
    low = max(0, low)
    high = min(len(y) - len(x), high)
    if high < low:
        return None, 0.0
    r = normalised_correlation(x, y[low : high + len(x)])
    at = int(np.argmax(r))
    return low + at, float(r[at])


def track(recorded, reference, window, slack, anchor):
    """Per window of the recording: (start in the recording, lag in the reference, peak r).

    Music repeats itself, so a short window can match several places equally well: the place of
    the first window comes from a longer stretch (`anchor` samples) looked for in all of the reference.
    """
    lag, _ = best_match(recorded[:anchor], reference, 0, len(reference))
    if lag is None:
        return []
    lag -= window  # where a window before the first would have matched
    matches = []
    for start in range(0, len(recorded) - window + 1, window):
        lag, peak = best_match(recorded[start : start + window], reference, lag + window - slack, lag + window + slack)
        if lag is None:
            break  # past the end of the reference
        matches.append((start, lag, peak))
    return matches


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("recording")
    parser.add_argument("reference")
    parser.add_argument("--threshold", type=float, default=0.9)
    parser.add_argument("--window", type=float, default=0.5, help="seconds per compared window")
    parser.add_argument("--slack", type=float, default=0.1, help="seconds a window may slip")
    parser.add_argument("--skip", type=float, default=0.0, help="seconds after the first sound left out")
    parser.add_argument("--anchor", type=float, default=3.0, help="seconds that place the first window")
    parser.add_argument("--min-windows", type=int, default=8)
    parser.add_argument("--gaps", type=float, default=0.0,
                        help="cut the recording's gaps of silence (a sound server that ran dry and played the "
                        "rest late) before comparing, up to this share of it; more fails")
    args = parser.parse_args()

    recorded = read_raw(args.recording)
    reference = read_wav(args.reference)
    start = first_sound(recorded)
    if start is None:
        print("the recording is silent")
        return 1
    recorded = recorded[start + int(args.skip * RATE) :]
    if args.gaps > 0.0:
        length = len(recorded)
        recorded, cut = cut_gaps(recorded, int(GAP_SECONDS * RATE))
        print(f"gaps of silence cut: {cut / RATE:.3f} s of {length / RATE:.3f} s")
        if cut > args.gaps * length:
            print(f"more than {args.gaps:.0%} of the recording is gaps")
            return 1
    matches = track(recorded, reference, int(args.window * RATE), int(args.slack * RATE), int(args.anchor * RATE))
    if len(matches) < args.min_windows:
        print(f"only {len(matches)} windows of sound to compare, {args.min_windows} needed")
        return 1

    peaks = np.array([peak for _, _, peak in matches])
    median = float(np.median(peaks))
    first_lag = matches[0][1] / RATE
    print(f"{len(matches)} windows of {args.window} s: median peak correlation {median:.4f} "
          f"(lowest {peaks.min():.4f}, {np.mean(peaks >= args.threshold):.0%} at or above {args.threshold}); "
          f"the first window matched {first_lag:.3f} s into the reference")
    return 0 if median >= args.threshold else 1


if __name__ == "__main__":
    sys.exit(main())

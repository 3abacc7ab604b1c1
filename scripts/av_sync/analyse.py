#!/usr/bin/python3
"""The figures of one scripts/av-sync run, from the recordings it left in its folder.

    analyse.py DIR

Times are seconds of the wall clock. The recorders' own lateness comes from the calibration: the
clicks and flashes click_flash made at moments it logged (clicks.txt) against where the recorders
stamped them. The sound recorded from the show is matched, block by block, against xm2wav's render
of the song: that gives the song time heard at every moment. Against it:

- the show's clock: each counters line carries the position the clock was last read at and either
  the moment of that read (heard_at_s, on the monotonic clock) or only the moment the line was
  printed (wall_seconds, placed on the wall clock by the earliest moment any line was seen; the
  audio thread reads the clock every 5 ms, so the position is at most that old then);
- the lamp flashes: each lamp's light in the picture is the brightness of the pixels nearest its
  colour; a flash is the first new picture whose light jumps after a row that triggers the lamp
  (flashes.txt), counted only for rows whose lamps were dark for a while before and are not
  triggered again soon after, so that the flash can be no other row's, and away from the camera's
  cuts to the next scene.
"""
import subprocess
import sys
import wave
from pathlib import Path

import numpy as np

RATE = 44100
THUMBNAIL = (120, 160)  # height, width of the recorded pictures

# Calibration.
CLICK_LEVEL = 8000  # the clicks are 24000; the song is silent meanwhile
FLASH_LEVEL = 128  # mean brightness of the grabbed window, 0 black to 255 white
PAIR_WINDOW = 0.25  # a click and its recording lie closer than this
QUIET_BEFORE_CLICK = 0.1

# The song heard.
BLOCK_SECONDS = 0.25  # short enough to fall between the gaps of a stuttering sound
FIRST_SEARCH_SECONDS = 3.0  # the first block is looked for anywhere in the song, at this length
FOLLOW_SLACK_SECONDS = 0.25  # later blocks only near where the previous one predicts
MIN_CORRELATION = 0.8  # a block matched worse than this (a gap, silence) is not used
MAX_SLACK_SECONDS = 4.0  # the widest search after blocks that did not match
SAME_PEAK = 0.01  # correlation peaks this close to the highest are equally good matches
STAMP_SMOOTHING_PACKETS = 201
EDGE_SECONDS = 1.0  # the recorders' first and last second, where their stamps settle, are left out
JUMP_SECONDS = 0.005  # the heard song moving against the wall clock by more: a gap in the sound
GAP_SECONDS = 0.01
STEADY_SECONDS = 1.0  # a moment lies at most this far from matched blocks on both sides to be used

ORDER_CHANGES_PER_SCENE = 4
ALTERNATING_LAMPS = (2, 3)  # a rule with lamp -1 lights one of these
MIN_PIXEL_BRIGHTNESS = 60  # r + g + b below this counts as dark floor
MAX_CHROMA_DISTANCE = 0.12
DARK_BEFORE_SECONDS = 0.9  # a flash is measured only when its lamp had no trigger this long before
SEARCH_BEFORE = 0.3  # a flash is looked for from this long before its note
SEARCH_AFTER = 0.7  # to this long after
CLOCK_GOAL_SECONDS = 0.005  # the clock should lie this close to the sound heard
RATE_AGREEMENT = 0.01  # the recorded pictures' rate and the show's own count agree this closely
CALIBRATION_FOUND_SHARE = 0.9  # fewer clicks or flashes found than this share: the recorders stumbled
JUMP_NOISE_FACTOR = 8.0  # a flash's jump stands this far above the lamp's usual change


def run(command):
    return subprocess.run(command, check=True, capture_output=True).stdout


def packet_stamps(path, stream):
    """Each packet's presentation time in seconds and its size in bytes."""
    text = run(["ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                "packet=pts_time,size", "-of", "csv=p=0", str(path)]).decode()
    rows = [line.split(",") for line in text.split()]
    return np.array([float(r[0]) for r in rows]), np.array([int(r[1]) for r in rows])


def read_audio(path):
    """Mono samples and the wall-clock time of each: packet stamps jitter, so the offset between
    a packet's stamp and its place in the stream is smoothed with a running median."""
    stamps, sizes = packet_stamps(path, "a")
    samples = np.frombuffer(run(["ffmpeg", "-v", "error", "-i", str(path), "-f", "s16le", "-"]), dtype="<i2")
    mono = samples.reshape(-1, 2).astype(np.float64).mean(axis=1)
    starts = np.concatenate(([0], np.cumsum(sizes // 4)[:-1]))
    offsets = stamps - starts / RATE
    half = STAMP_SMOOTHING_PACKETS // 2
    padded = np.pad(offsets, half, mode="edge")
    smooth = np.array([np.median(padded[i:i + STAMP_SMOOTHING_PACKETS]) for i in range(len(offsets))])
    packet_of_sample = np.searchsorted(starts, np.arange(len(mono)), side="right") - 1
    times = smooth[packet_of_sample] + np.arange(len(mono)) / RATE
    return mono, times


def read_video(path):
    stamps, _ = packet_stamps(path, "v")
    height, width = THUMBNAIL
    raw = run(["ffmpeg", "-v", "error", "-i", str(path), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"])
    frames = np.frombuffer(raw, dtype=np.uint8).reshape(-1, height, width, 3)
    count = min(len(frames), len(stamps))
    return frames[:count], stamps[:count]


def onsets(values, times, level, quiet_seconds):
    """Times at which values first reach level after quiet_seconds below it."""
    above = np.nonzero(values >= level)[0]
    found, last = [], -np.inf
    for i in above:
        if times[i] - last > quiet_seconds:
            found.append(times[i])
        last = times[i]
    return np.array(found)


def paired_lateness(truth, recorded):
    late = []
    for t in truth:
        if len(recorded) == 0:
            break
        nearest = recorded[np.argmin(np.abs(recorded - t))]
        if abs(nearest - t) < PAIR_WINDOW:
            late.append(nearest - t)
    return np.array(late)


def robust(values):
    """The values without those more than 5 median deviations from their median."""
    if len(values) < 3:
        return values
    median = np.median(values)
    spread = max(np.median(np.abs(values - median)), 1e-4)
    return values[np.abs(values - median) <= 5 * spread]


def calibrate(folder):
    """The recorders' lateness for sound and picture; none when the folder holds no calibration
    (recordings made otherwise, such as a capture remuxed into show-video.nut and show-audio.nut)."""
    if not (folder / "clicks.txt").exists():
        return np.zeros(1), np.zeros(1)
    clicks = [line.split() for line in (folder / "clicks.txt").read_text().splitlines()]
    heard = np.array([float(c[3]) for c in clicks])
    flashed = np.array([float(c[5]) for c in clicks])
    sound, sound_times = read_audio(folder / "calibration-audio.nut")
    frames, frame_times = read_video(folder / "calibration-video.nut")
    clicks_recorded = onsets(np.abs(sound), sound_times, CLICK_LEVEL, QUIET_BEFORE_CLICK)
    flashes_recorded = onsets(frames.reshape(len(frames), -1).mean(axis=1), frame_times, FLASH_LEVEL,
                              QUIET_BEFORE_CLICK)
    sound_late = robust(paired_lateness(heard, clicks_recorded))
    picture_late = robust(paired_lateness(flashed, flashes_recorded))
    if len(sound_late) < 3 or len(picture_late) < 3:
        sys.exit(f"calibration failed: {len(sound_late)} clicks and {len(picture_late)} flashes found")
    if min(len(sound_late), len(picture_late)) < CALIBRATION_FOUND_SHARE * len(clicks):
        # A recorder that lost events was late by other amounts than usual then; what it was late
        # by during the show is not known as well.
        print(f"warning: the calibration was disturbed ({len(sound_late)} clicks and {len(picture_late)} flashes "
              f"of {len(clicks)} found): the lateness taken off, and so the figures below, are uncertain")
    return sound_late, picture_late


def read_song(path):
    with wave.open(str(path), "rb") as w:
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return samples.reshape(-1, 2).astype(np.float64).mean(axis=1)


def correlation(x, y):
    """Normalised cross-correlation of x at every lag inside y, by FFT."""
    size = 1 << (len(x) + len(y) - 1).bit_length()
    dot = np.fft.irfft(np.fft.rfft(y, size) * np.conj(np.fft.rfft(x, size)), size)[: len(y) - len(x) + 1]
    energy = np.concatenate(([0.0], np.cumsum(y * y)))
    window = energy[len(x):] - energy[: len(y) - len(x) + 1]
    return dot / np.sqrt(np.maximum(window, 1e-9) * max(np.dot(x, x), 1e-9))


def best_lag(r, near):
    """The lag of the highest peak of r; among peaks as high (a passage the song repeats), the one
    nearest `near`."""
    top = np.nonzero(r >= np.max(r) - SAME_PEAK)[0]
    return int(top[np.argmin(np.abs(top - near))])


def song_heard(sound, sound_times, song):
    """(wall time, song time) at the start of each recorded block that matched the song. Each
    block is looked for near where the one before predicts; after a block that did not match (a gap
    in the sound, or the sound skipping ahead) the search widens until one does."""
    level = np.abs(sound) > 64
    if not level.any():
        sys.exit("the show's sound was not recorded")
    start = max(int(np.nonzero(level)[0][0]), int(EDGE_SECONDS * RATE))
    first = sound[start:start + int(FIRST_SEARCH_SECONDS * RATE)]
    # The recording starts soon after the show: of equal matches the earliest in the song.
    expected = best_lag(correlation(first, song), 0) - start  # song sample = recorded sample + expected
    block = int(BLOCK_SECONDS * RATE)
    slack = int(FOLLOW_SLACK_SECONDS * RATE)
    points = []
    for at in range(start, len(sound) - block - int(EDGE_SECONDS * RATE), block):
        lo = max(0, at + expected - slack)
        hi = min(len(song), at + expected + slack + block)
        if hi - lo <= block or not level[at:at + block].any():
            continue
        r = correlation(sound[at:at + block], song[lo:hi])
        best = best_lag(r, at + expected - lo)
        if r[best] < MIN_CORRELATION:
            slack = min(2 * slack + block, int(MAX_SLACK_SECONDS * RATE))
            continue
        slack = int(FOLLOW_SLACK_SECONDS * RATE)
        expected = lo + best - at
        points.append((sound_times[at], (lo + best) / RATE))
    return np.array(points)


def sound_jumps(points):
    """How far the song heard moved against the wall clock from one matched block to the next,
    where it moved by more than JUMP_SECONDS: gaps, and the sound catching up after them."""
    moves = np.diff(points[:, 1] - points[:, 0])
    return moves[np.abs(moves) > JUMP_SECONDS]


def silent_gaps(sound):
    """How many stretches of at least GAP_SECONDS of silence the recording holds: the song itself
    never falls silent that long once it plays, so each is sound that did not reach the server."""
    silent = np.concatenate(([False], np.abs(sound) < 1, [False]))
    edges = np.diff(silent.astype(np.int8))
    lengths = np.nonzero(edges == -1)[0] - np.nonzero(edges == 1)[0]
    return int(np.sum(lengths >= GAP_SECONDS * RATE))


def gaps_line(folder, sound, sound_times):
    """Silence in the sound: from the pass recorded coarsely for it when there is one (a fine
    recorder sets a PipeWire server's cycle short and brings gaps of its own), else from the
    clock's recording."""
    coarse = folder / "gaps-audio.nut"
    source = "the gap pass (100 ms pieces)"
    if coarse.exists():
        sound, sound_times = read_audio(coarse)
    else:
        source = "the clock's recording (10 ms pieces)"
    recorded = sound_times[-1] - sound_times[0]
    return (f"{np.mean(np.abs(sound) < 1) * 100:.0f}% of the {recorded:.0f} s in {source} silent, "
            f"{silent_gaps(sound) * 60 / recorded:.0f} gaps of {GAP_SECONDS * 1000:.0f} ms or more a minute")


def steady(points, wall):
    """Whether the song heard is known at each wall time: matched blocks lie close on both sides
    and agree, so no gap in the sound falls between them."""
    after = np.clip(np.searchsorted(points[:, 0], wall, side="right"), 1, len(points) - 1)
    before = after - 1
    offsets = points[:, 1] - points[:, 0]
    close = (wall - points[before, 0] <= STEADY_SECONDS) & (points[after, 0] - wall <= STEADY_SECONDS)
    return close & (np.abs(offsets[after] - offsets[before]) <= JUMP_SECONDS) & (wall >= points[0, 0])


def heard_at(points, wall):
    """The song time heard at each wall time, from the nearest matched block before it."""
    index = np.clip(np.searchsorted(points[:, 0], wall, side="right") - 1, 0, len(points) - 1)
    return points[index, 1] + (wall - points[index, 0])


def wall_when_heard(points, song_time):
    index = np.clip(np.searchsorted(points[:, 1], song_time, side="right") - 1, 0, len(points) - 1)
    return points[index, 0] + (song_time - points[index, 1])


def counter_field(line, name):
    for word in line.split():
        if word.startswith(name + "="):
            return float(word[len(name) + 1:])
    return None


def read_counters(path):
    """(wall clock seen, monotonic clock seen or None, counters line) of each line sampled."""
    rows = []
    for line in path.read_text().splitlines():
        words = line.split(" ", 2)
        if words[1] == "velqorn-bbq":  # sampled before the monotonic clock was recorded too
            rows.append((float(words[0]), None, line.split(" ", 1)[1]))
        else:
            rows.append((float(words[0]), float(words[1]), words[2]))
    return rows


def clock_against_heard(folder, points):
    """The show's clock less the song heard, at the moment each counters line's clock was read:
    heard_at_s on the monotonic clock where the line has it, else the moment it was printed."""
    path = folder / "counters.txt"
    if not path.exists():
        return None, None
    rows = read_counters(path)
    seen = np.array([wall for wall, _, _ in rows])
    frames = np.array([counter_field(line, "frames") for _, _, line in rows])
    printed = np.array([counter_field(line, "wall_seconds") for _, _, line in rows])
    clock = np.array([counter_field(line, "audio_seconds") for _, _, line in rows])
    read_stamps = [counter_field(line, "heard_at_s") for _, _, line in rows]
    if all(r is not None for r in read_stamps) and all(mono is not None for _, mono, _ in rows):
        # The monotonic clock and the wall clock keep one offset over a run.
        offset = np.median([wall - mono for wall, mono, _ in rows])
        read_at = np.array(read_stamps) + offset
    else:
        # The show's wall_seconds count from its own start: the earliest moment a line was seen
        # after it was printed places them on the wall clock.
        read_at = printed + np.min(seen - printed)
    inside = steady(points, read_at)
    differences = clock[inside] - heard_at(points, read_at[inside])
    span = printed[-1] - printed[0]
    fps = (frames[-1] - frames[0]) / span if span > 0 else None
    return differences, fps


def lamp_colours(folder):
    """The lamps' colours as the scene defines them (lamps.txt, from flash_notes --colours)."""
    rows = [line.split() for line in (folder / "lamps.txt").read_text().splitlines()]
    return np.array([[float(v) for v in row[1:]] for row in sorted(rows, key=lambda row: int(row[0]))])


def lamp_lights(frames, colours):
    """Per picture, the brightness of the pixels of each lamp's colour, per pixel of the picture."""
    rgb = frames.reshape(len(frames), -1, 3).astype(np.float32)
    brightness = rgb.sum(axis=2)
    chroma = rgb / np.maximum(brightness, 1.0)[:, :, None]
    lamp_chroma = (colours / colours.sum(axis=1, keepdims=True)).astype(np.float32)
    lights = np.zeros((len(frames), len(lamp_chroma)))
    for i, c in enumerate(lamp_chroma):
        near = np.linalg.norm(chroma - c, axis=2) < MAX_CHROMA_DISTANCE
        lights[:, i] = (brightness * (near & (brightness > MIN_PIXEL_BRIGHTNESS))).mean(axis=1)
    return lights


def new_pictures(frames):
    """Indices of the recorded frames that differ from the one before: a picture the show drew."""
    changed = np.any(frames[1:] != frames[:-1], axis=(1, 2, 3))
    return np.concatenate(([0], np.nonzero(changed)[0] + 1))


def lamp_triggers(folder):
    """{song time: lamps} of each row that lights lamps; the alternating rule counts for both of its
    lamps, since which one it lights depends on the rows the show happened to see."""
    triggers = {}
    for line in (folder / "flashes.txt").read_text().splitlines():
        frame, _, _, lamp, _ = line.split()
        lamp = int(lamp)
        triggers.setdefault(int(frame) / RATE, set()).update(ALTERNATING_LAMPS if lamp < 0 else (lamp,))
    return triggers


def scene_changes(folder):
    """Song times at which the camera cuts to the next scene: every fourth change of the song's
    order position (rows.txt, from xm2wav --rows). Every lamp's light jumps there."""
    changes, cuts, previous = 0, [], None
    for line in (folder / "rows.txt").read_text().splitlines():
        frame, order, row = (int(v) for v in line.split())
        if previous is not None and (order != previous[0] or row < previous[1]):
            changes += 1
            if changes % ORDER_CHANGES_PER_SCENE == 0:
                cuts.append(frame / RATE)
        previous = (order, row)
    return np.array(cuts)


def isolated_notes(triggers):
    """(song time, lamps) of the rows with lamps that had no trigger for DARK_BEFORE_SECONDS before
    and get none for SEARCH_AFTER after, only those lamps: a flash of them seen near the row can
    only be its own."""
    times = {}
    for song_time, lamps in triggers.items():
        for lamp in lamps:
            times.setdefault(lamp, []).append(song_time)

    def alone(song_time, lamp):
        return not any(song_time - DARK_BEFORE_SECONDS <= t < song_time or song_time < t <= song_time + SEARCH_AFTER
                       for t in times[lamp])

    notes = []
    for song_time, lamps in sorted(triggers.items()):
        quiet = sorted(lamp for lamp in lamps if alone(song_time, lamp))
        if quiet:
            notes.append((song_time, quiet))
    return notes


def flashes_against_notes(folder, points, picture_late):
    """For each isolated note where the sound heard is steady, the first new picture after it whose
    light of one of the note's lamps jumps; notes with no such picture count as not flashed."""
    frames, stamps = read_video(folder / "show-video.nut")
    pictures = new_pictures(frames)
    seen = stamps[pictures] - picture_late
    lights = lamp_lights(frames[pictures], lamp_colours(folder))
    jumps = np.diff(lights, axis=0)  # jumps[k]: from picture k to k + 1
    noise = np.median(np.abs(jumps), axis=0) + 1e-6
    cuts = scene_changes(folder)
    lateness, expected = [], 0
    for song_time, lamps in isolated_notes(lamp_triggers(folder)):
        if len(cuts) and np.min(np.abs(cuts - song_time)) < SEARCH_BEFORE + SEARCH_AFTER:
            continue  # the cut's jump in light would be taken for the flash
        note = wall_when_heard(points, song_time)
        if not steady(points, np.array([note]))[0]:
            continue
        if note - SEARCH_BEFORE < seen[0] or note + SEARCH_AFTER > seen[-1]:
            continue
        expected += 1
        window = np.nonzero((seen[1:] >= note - SEARCH_BEFORE) & (seen[1:] <= note + SEARCH_AFTER))[0]
        score = np.max(jumps[window][:, lamps] / noise[lamps], axis=1)
        big = window[score >= JUMP_NOISE_FACTOR]
        if len(big):
            lateness.append(seen[big[0] + 1] - note)
    span = seen[-1] - seen[0]
    return np.array(lateness), expected, (len(pictures) - 1) / span if span > 0 else None


def describe(values, within):
    """Mean, median and spread in milliseconds, the share within +-`within` seconds, the count."""
    if values is None or len(values) == 0:
        return "-", "-", "-", "-", "0"
    share = np.mean(np.abs(values) <= within) * 100
    return (f"{np.mean(values) * 1000:+.1f}", f"{np.median(values) * 1000:+.1f}", f"{np.std(values) * 1000:.1f}",
            f"{share:.0f}%", str(len(values)))


def main():
    folder = Path(sys.argv[1])
    facts = dict(line.split("=", 1) for line in (folder / "run.txt").read_text().splitlines())
    sound_late, picture_late = calibrate(folder)
    sound, sound_times = read_audio(folder / "show-audio.nut")
    sound_times = sound_times - np.median(sound_late)
    points = song_heard(sound, sound_times, read_song(folder / "song.wav"))
    if len(points) < 2:
        sys.exit("the recorded sound did not match the song")
    clock, counted_fps = clock_against_heard(folder, points)
    flash, expected, seen_fps = flashes_against_notes(folder, points, np.median(picture_late))

    print(f"{facts['build']} build, PULSE_LATENCY_MSEC={facts['latency_ms']}, {facts['seconds']} s, "
          f"screen grabbed at {facts['grab_fps']} fps, load before the run {facts['load']}")
    print(f"recording lateness: sound {np.median(sound_late) * 1000:+.1f} ms (spread {np.std(sound_late) * 1000:.1f}, "
          f"{len(sound_late)} clicks), picture {np.median(picture_late) * 1000:+.1f} ms "
          f"(spread {np.std(picture_late) * 1000:.1f}, {len(picture_late)} flashes); taken off below")
    jumps = sound_jumps(points)
    largest = f", largest {np.max(np.abs(jumps)) * 1000:.0f} ms" if len(jumps) else ""
    print(f"sound matched to the song in {len(points)} blocks of {BLOCK_SECONDS} s; "
          f"the song heard jumped against the wall clock {len(jumps)} times{largest}; "
          f"{points[-1, 1] - points[0, 1]:.1f} s of song heard in {points[-1, 0] - points[0, 0]:.1f} s")
    print(gaps_line(folder, sound, sound_times))
    frame_period = 1.0 / seen_fps if seen_fps else 0.0
    print(f"{'measure':<16}{'mean ms':>9}{'median ms':>11}{'spread ms':>11}{'within':>18}{'count':>8}")
    mean, median, spread, share, count = describe(clock, CLOCK_GOAL_SECONDS)
    print(f"{'clock - heard':<16}{mean:>9}{median:>11}{spread:>11}{share + ' of +-5 ms':>18}{count:>8}")
    mean, median, spread, share, count = describe(flash, frame_period)
    print(f"{'flash - note':<16}{mean:>9}{median:>11}{spread:>11}{share + ' of a frame':>18}"
          f"{count + '/' + str(expected):>8}")
    rates = [f"{seen_fps:.1f} pictures/s seen" if seen_fps else None,
             f"{counted_fps:.1f} frames/s counted" if counted_fps else None]
    print("frame rate: " + ", ".join(r for r in rates if r))
    if seen_fps and counted_fps and abs(seen_fps / counted_fps - 1) > RATE_AGREEMENT:
        print(f"warning: the pictures recorded and the frames the show counted disagree on the frame rate by more "
              f"than {RATE_AGREEMENT:.0%} (pictures torn, lost or stamped off the show's clock): the flashes' "
              f"figures are uncertain")


if __name__ == "__main__":
    main()

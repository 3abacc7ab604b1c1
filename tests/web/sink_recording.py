"""What a browser plays, as the sound server hears it: a null sink of the test's own (so tests and
other programs playing meanwhile are not heard), which the browsers started after it play into
(PULSE_SINK), recorded from its monitor for the whole run. A row marks where its sound begins and
reads what was recorded since."""

import array
import math
import os
import shutil
import subprocess
import tempfile
import time

SAMPLE_RATE = 44100
BYTES_PER_FRAME = 4  # 16-bit stereo


class SinkUnavailable(RuntimeError):
    pass


def _pactl(*args):
    return subprocess.run(["pactl", *args], check=True, capture_output=True, text=True).stdout.strip()


class SinkRecording:
    def __init__(self):
        if not shutil.which("pactl") or not shutil.which("parec"):
            raise SinkUnavailable("pactl and parec are not installed (scripts/setup installs them)")
        if subprocess.run(["pactl", "info"], capture_output=True).returncode != 0:
            raise SinkUnavailable("no sound server runs (scripts/test starts a PulseAudio null sink)")
        self.sink = f"velqorn_test_{os.getpid()}"
        self.module = _pactl("load-module", "module-null-sink", f"sink_name={self.sink}")
        self.file = tempfile.NamedTemporaryFile(prefix="velqorn-sink-", suffix=".raw")
        self.parec = subprocess.Popen(
            ["parec", "-d", self.sink + ".monitor", "--format=s16le", f"--rate={SAMPLE_RATE}", "--channels=2",
             "--latency-msec=20"], stdout=self.file, stderr=subprocess.DEVNULL)
        self.previous_sink = os.environ.get("PULSE_SINK")
        os.environ["PULSE_SINK"] = self.sink  # for the browsers this test starts

    def recorded_frames(self):
        return os.path.getsize(self.file.name) // BYTES_PER_FRAME

    def mark(self):
        """Where the sound from now on begins."""
        return self.recorded_frames()

    def wait_for_seconds(self, since, seconds, timeout=120):
        """Waits until `seconds` have been recorded since the mark `since`."""
        deadline = time.monotonic() + timeout
        while self.recorded_frames() - since < seconds * SAMPLE_RATE:
            if time.monotonic() > deadline or self.parec.poll() is not None:
                raise SinkUnavailable(f"the sink's monitor recorded {self.recorded_frames() - since} frames "
                                      f"in {timeout} s")
            time.sleep(0.1)

    def samples(self, since, until=None):
        """The recorded samples from the mark `since` (to the mark `until`), left and right interleaved,
        as floats from -1 to 1."""
        with open(self.file.name, "rb") as recording:
            recording.seek(since * BYTES_PER_FRAME)
            end = self.recorded_frames() if until is None else until
            data = recording.read(max(0, end - since) * BYTES_PER_FRAME)
        values = array.array("h")
        values.frombytes(data[: len(data) // BYTES_PER_FRAME * BYTES_PER_FRAME])
        return [value / 32768 for value in values]

    def close(self):
        self.parec.terminate()
        self.parec.wait()
        self.file.close()
        subprocess.run(["pactl", "unload-module", self.module], capture_output=True)
        if self.previous_sink is None:
            os.environ.pop("PULSE_SINK", None)
        else:
            os.environ["PULSE_SINK"] = self.previous_sink

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def rms(samples):
    return math.sqrt(sum(value * value for value in samples) / len(samples)) if samples else 0.0


def silences(samples, shortest_seconds):
    """The runs of digital silence (both channels exactly 0) of at least `shortest_seconds`, as
    (start, length) in seconds: what a chunk the browser was not handed in time sounds like."""
    found = []
    run = 0
    for frame in range(0, len(samples) // 2 + 1):
        if frame < len(samples) // 2 and samples[2 * frame] == 0 and samples[2 * frame + 1] == 0:
            run += 1
            continue
        if run >= shortest_seconds * SAMPLE_RATE:
            found.append(((frame - run) / SAMPLE_RATE, run / SAMPLE_RATE))
        run = 0
    return found

"""A PulseAudio server of the test's own with one null sink, so that what a browser plays can be
recorded without the sound of tests running side by side. Browsers started while it runs play
into it (PULSE_SERVER in this process's environment, which they inherit)."""

import array
import math
import os
import shutil
import subprocess
import tempfile
import time

SINK = "testsink"
RATE = 44100
BYTES_PER_FRAME = 4  # 16-bit stereo


class SoundUnavailable(RuntimeError):
    pass


class PrivateSound:
    def __init__(self):
        if shutil.which("pulseaudio") is None or shutil.which("parec") is None:
            raise SoundUnavailable("pulseaudio and parec are not installed")
        self.folder = tempfile.TemporaryDirectory(prefix="velqorn-sound-")
        runtime = os.path.join(self.folder.name, "runtime")
        self.address = f"unix:{runtime}/native"
        environment = dict(os.environ, PULSE_RUNTIME_PATH=runtime,
                           PULSE_STATE_PATH=os.path.join(self.folder.name, "state"))
        self.log = tempfile.TemporaryFile()
        self.server = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--disable-shm=yes", "--use-pid-file=no",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={runtime}/native",
             f"--load=module-null-sink sink_name={SINK}"],
            env=environment, stdout=self.log, stderr=self.log)
        self.saved = {name: os.environ.get(name) for name in ("PULSE_SERVER", "PULSE_SINK")}
        os.environ.update(PULSE_SERVER=self.address, PULSE_SINK=SINK)
        deadline = time.monotonic() + 30
        while subprocess.run(["pactl", "--server", self.address, "list", "short", "sinks"],
                             capture_output=True, text=True).stdout.find(SINK) < 0:
            if self.server.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise SoundUnavailable("the private sound server did not start")
            time.sleep(0.1)

    def record_rms(self, seconds):
        """Records the sink for `seconds` and returns the recording's RMS (0 to 1)."""
        recorder = subprocess.Popen(
            ["parec", "--server", self.address, "-d", SINK + ".monitor", "--raw", "--format=s16le",
             f"--rate={RATE}", "--channels=2", "--latency-msec=50"], stdout=subprocess.PIPE)
        wanted = int(seconds * RATE) * BYTES_PER_FRAME
        data = bytearray()
        while len(data) < wanted:
            chunk = recorder.stdout.read1(65536)
            if not chunk:
                break
            data += chunk
        recorder.terminate()
        recorder.wait()
        samples = array.array("h", bytes(data[:len(data) // 2 * 2]))
        if not samples:
            return 0.0
        return math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768

    def close(self):
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()
        self.log.close()
        self.folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

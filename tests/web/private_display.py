"""A private Xvfb screen for the run of one test, so tests running side by side never share one."""

import os
import shutil
import subprocess
import tempfile


class DisplayUnavailable(RuntimeError):
    pass


class PrivateDisplay:
    """An Xvfb screen on a display number the server picks; `name` is ":N". Ended by close()."""

    def __init__(self, size="1280x800"):
        if shutil.which("Xvfb") is None:
            raise DisplayUnavailable("Xvfb is not installed")
        self.log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            # -noreset: a browser's helper processes come and go; the server does not reset when
            # the last one leaves, turning away the next meanwhile, as a desktop's never does.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        # The server writes its display number once it accepts clients.
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.close()
            raise DisplayUnavailable("Xvfb did not start")
        self.name = f":{number}"

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

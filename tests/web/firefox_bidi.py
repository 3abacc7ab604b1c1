"""Firefox over WebDriver BiDi: puppeteer-core in a node process (bidi/firefox_bridge.mjs), one
JSON command a line."""

import base64
import json
import os
import signal
import subprocess
import tempfile


class FirefoxDriver:
    def __init__(self, bidi_folder, window_size, display, scripts=True):
        environment = dict(os.environ)
        environment["DISPLAY"] = display
        self.log = tempfile.TemporaryFile()
        self.node = subprocess.Popen(
            ["node", os.path.join(bidi_folder, "firefox_bridge.mjs"), os.environ.get("FIREFOX", "/usr/bin/firefox-esr"),
             str(window_size[0]), str(window_size[1]), "scripts" if scripts else "no-scripts"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, env=environment, text=True,
            start_new_session=True)  # its own group, so Firefox ends with it
        try:
            self._answer()
        except Exception:
            self._stop()
            raise

    def _answer(self):
        line = self.node.stdout.readline()
        if not line:
            self.log.seek(0)
            output = self.log.read().decode(errors="replace")[-2000:]
            raise RuntimeError(f"the Firefox bridge ended:\n{output}")
        reply = json.loads(line)
        if "error" in reply:
            raise RuntimeError(reply["error"])
        return reply["value"]

    def _call(self, op, **fields):
        self.node.stdin.write(json.dumps(dict(op=op, **fields)) + "\n")
        self.node.stdin.flush()
        return self._answer()

    def get(self, url):
        self._call("get", url=url)

    def execute(self, script, args):
        return self._call("execute", script=script, args=args)

    def click(self, css):
        self._call("click", css=css)

    def press_key(self, key):
        self._call("press", key=key)

    def run_before_pages(self, source):
        self._call("preload", source=source)

    def open_other_tab(self):
        self._call("openOtherTab")

    def close_other_tab(self):
        self._call("closeOtherTab")

    def screenshot_png(self):
        return base64.b64decode(self._call("screenshot"))

    def console_errors(self):
        return self._call("consoleErrors")

    def _stop(self):
        try:
            self.node.stdin.close()
            self.node.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            os.killpg(self.node.pid, signal.SIGKILL)
            self.node.wait()
        self.log.close()

    def close(self):
        try:
            self.node.stdin.write(json.dumps({"op": "close"}) + "\n")
            self.node.stdin.flush()
        except OSError:
            pass
        self._stop()

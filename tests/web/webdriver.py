"""A small WebDriver client: headless Chromium driven through chromedriver over plain HTTP.

Needs nothing beyond the standard library, chromium and chromium-driver.
"""

import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

# Nothing that reaches the network or outlives the run.
CHROMIUM_ARGS = [
    "--headless=new",
    "--no-sandbox",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
]

# WebGL's software drivers. SwiftShader, Chromium's own, needs no display. ANGLE over the system's
# desktop GL (Mesa's llvmpipe on a machine without a GPU) needs an X display, and draws as the
# native build on the same driver does.
SWIFTSHADER = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
DESKTOP_GL = ["--use-angle=gl", "--ignore-gpu-blocklist"]

ESCAPE_KEY = "\ue00c"
SCRIPT_TIMEOUT_MS = 180000


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriverError(RuntimeError):
    pass


class Browser:
    """One headless Chromium with a fresh profile, ended by close(). `gl` is SWIFTSHADER or
    DESKTOP_GL; `display` the X display DESKTOP_GL draws through (":N"); `phone`, as
    dict(width=390, height=844, pixel_ratio=3, touch=True), emulates a phone's screen and touch."""

    def __init__(self, window_size=(1280, 800), extra_args=(), gl=SWIFTSHADER, display=None, phone=None):
        self.profile = tempfile.mkdtemp(prefix="velqorn-chromium-")
        self.port = free_port()
        environment = dict(os.environ)
        if display:
            environment["DISPLAY"] = display
        self.driver = subprocess.Popen(
            [os.environ.get("CHROMEDRIVER", "chromedriver"), f"--port={self.port}"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            env=environment,
        )
        self.base = f"http://127.0.0.1:{self.port}"
        self._wait_for_driver()
        args = CHROMIUM_ARGS + list(gl) + [
            f"--user-data-dir={self.profile}",
            f"--window-size={window_size[0]},{window_size[1]}",
        ] + list(extra_args)
        capabilities = {
            "capabilities": {
                "alwaysMatch": {
                    "browserName": "chrome",
                    "goog:chromeOptions": {
                        "binary": os.environ.get("CHROMIUM", "/usr/bin/chromium"),
                        "args": args,
                    },
                    "goog:loggingPrefs": {"browser": "ALL"},
                }
            }
        }
        if phone:
            capabilities["capabilities"]["alwaysMatch"]["goog:chromeOptions"]["mobileEmulation"] = {
                "deviceMetrics": {"width": phone["width"], "height": phone["height"],
                                  "pixelRatio": phone["pixel_ratio"], "touch": phone["touch"]}}
        try:
            self.session = self._call("POST", "/session", capabilities)["sessionId"]
            # A page drawing on a busy machine's software GL may hold its thread for long.
            self._session_call("POST", "/timeouts", {"script": SCRIPT_TIMEOUT_MS, "pageLoad": SCRIPT_TIMEOUT_MS})
        except Exception:
            self._stop_driver()
            raise

    def _wait_for_driver(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                urllib.request.urlopen(self.base + "/status", timeout=2).read()
                return
            except OSError:
                time.sleep(0.1)
        self._stop_driver()
        raise WebDriverError("chromedriver did not start")

    def _call(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method)
        request.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as error:
            value = json.loads(error.read() or b"{}").get("value", {})
            raise WebDriverError(f"{method} {path}: {value.get('error')}: {value.get('message')}") from None

    def _session_call(self, method, path, body=None, timeout=120):
        return self._call(method, f"/session/{self.session}{path}", body, timeout)

    def get(self, url):
        self._session_call("POST", "/url", {"url": url})

    def execute(self, script, *args):
        """Runs `script` as a function body in the page and returns its result."""
        return self._session_call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, expression, timeout=60, interval=0.1):
        """Polls a JavaScript expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.execute(f"return {expression};")
            if value:
                return value
            if time.monotonic() > deadline:
                raise WebDriverError(f"timed out waiting for {expression}")
            time.sleep(interval)

    def click(self, css):
        element = self._session_call("POST", "/element", {"using": "css selector", "value": css})
        element_id = next(iter(element.values()))
        self._session_call("POST", f"/element/{element_id}/click", {})

    def press_key(self, key):
        actions = {
            "actions": [
                {
                    "type": "key",
                    "id": "keyboard",
                    "actions": [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}],
                }
            ]
        }
        self._session_call("POST", "/actions", actions)

    def run_before_pages(self, source):
        """Runs `source` in every page loaded from now on, before the page's own scripts."""
        self._session_call("POST", "/goog/cdp/execute",
                           {"cmd": "Page.addScriptToEvaluateOnNewDocument", "params": {"source": source}})

    def screenshot_png(self):
        return base64.b64decode(self._session_call("GET", "/screenshot"))

    def console(self):
        """The browser's console messages since the last call: [{level, message}]."""
        return self._session_call("POST", "/se/log", {"type": "browser"})

    def console_errors(self):
        """The console's errors since the last reading of the console."""
        return [entry["message"] for entry in self.console() if entry["level"] == "SEVERE"]

    def _stop_driver(self):
        self.driver.terminate()
        try:
            self.driver.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.driver.kill()
            self.driver.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def close(self):
        try:
            self._session_call("DELETE", "", timeout=30)
        except (WebDriverError, OSError):
            pass
        self._stop_driver()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

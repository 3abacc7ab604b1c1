"""One browser of the three engines the page is tested in, behind one small interface.

Chromium (headless) and WebKit (WebKitGTK's MiniBrowser) are driven over WebDriver by Debian's
python3-selenium, through chromedriver and WebKitWebDriver; Firefox over WebDriver BiDi by
puppeteer-core (tests/web/bidi/, installed by scripts/setup), as Debian ships no geckodriver.
Firefox and WebKit draw WebGL 2 only in a real window: they get a private Xvfb screen.
"""

import glob
import os
import shutil
import subprocess
import time

from private_display import DisplayUnavailable, PrivateDisplay

ENGINES = ("chromium", "firefox", "webkit")

# Nothing that reaches the network or outlives the run.
CHROMIUM_ARGS = [
    "--headless=new",
    "--no-sandbox",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
]

# Chromium's WebGL drivers. SwiftShader, Chromium's own, needs no display. ANGLE over the system's
# desktop GL (Mesa's llvmpipe on a machine without a GPU) needs an X display, and draws as the
# native build on the same driver does. Firefox and WebKit always draw on the system's GL.
SWIFTSHADER = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
DESKTOP_GL = ["--use-angle=gl", "--ignore-gpu-blocklist"]

ESCAPE_KEY = "\ue00c"
# A page drawing on a busy machine's software GL may hold its thread for long.
SCRIPT_TIMEOUT_S = 180

BIDI_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bidi")


class WebDriverError(RuntimeError):
    pass


class EngineUnsupported(RuntimeError):
    """What the engine cannot do here (e.g. phone emulation outside Chromium): the case skips."""


def _minibrowser():
    found = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")
    return os.environ.get("MINIBROWSER", found[0] if found else "/usr/lib/webkit2gtk-4.1/MiniBrowser")


def _selenium_missing():
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium is not installed for this python (scripts/setup installs Debian's)"
    return None


def _missing_programs(*programs):
    for program in programs:
        if not (os.path.isfile(program) if os.path.isabs(program) else shutil.which(program)):
            return f"{program} is not installed (scripts/setup installs it)"
    return None


def engine_missing(engine):
    """Why `engine` cannot run on this machine, or None when it can."""
    if engine == "chromium":
        return _selenium_missing() or _missing_programs(
            os.environ.get("CHROMIUM", "/usr/bin/chromium"), os.environ.get("CHROMEDRIVER", "chromedriver"))
    if engine == "webkit":
        return _selenium_missing() or _missing_programs("WebKitWebDriver", _minibrowser(), "Xvfb")
    if engine == "firefox":
        if not os.path.isdir(os.path.join(BIDI_FOLDER, "node_modules", "puppeteer-core")):
            return "puppeteer-core is not installed in tests/web/bidi (scripts/setup installs it)"
        return _missing_programs(os.environ.get("FIREFOX", "firefox-esr"), "node", "Xvfb")
    return f"no engine named {engine!r}; the engines are {', '.join(ENGINES)}"


def add_engine_argument(parser):
    parser.add_argument("--engine", choices=ENGINES, default="chromium", help="the browser engine")


def _chromium(window_size, extra_args, gl, display, phone, scripts):
    from selenium_engines import ChromiumDriver
    return ChromiumDriver(CHROMIUM_ARGS + list(gl) + [f"--window-size={window_size[0]},{window_size[1]}"]
                          + ([] if scripts else ["--blink-settings=scriptEnabled=false"])
                          + list(extra_args), display, phone)


def _webkit(window_size, extra_args, gl, display, phone, scripts):
    from selenium_engines import WebKitDriver
    return WebKitDriver(_minibrowser(), window_size, display, scripts)


def _firefox(window_size, extra_args, gl, display, phone, scripts):
    from firefox_bidi import FirefoxDriver
    return FirefoxDriver(BIDI_FOLDER, window_size, display, scripts)


# engine: (how it starts, whether it needs an X display, whether it emulates a phone)
_ENGINE_TABLE = {
    "chromium": (_chromium, False, True),
    "firefox": (_firefox, True, False),
    "webkit": (_webkit, True, False),
}


class Browser:
    """One browser with a fresh profile, ended by close(). `gl` (Chromium only) is SWIFTSHADER or
    DESKTOP_GL; `display` the X display to draw through (":N"), a private Xvfb screen when an
    engine needs one and none is given; `phone` a dict(width, height, pixel_ratio, touch) for
    Chromium's mobile emulation (other engines raise EngineUnsupported); `scripts` False switches
    the pages' JavaScript off (the driver's own scripts still run)."""

    def __init__(self, engine="chromium", window_size=(1280, 800), extra_args=(), gl=SWIFTSHADER,
                 display=None, phone=None, scripts=True):
        start, needs_display, emulates_phone = _ENGINE_TABLE[engine]
        if phone and not emulates_phone:
            raise EngineUnsupported(f"{engine} has no phone emulation here (Chromium's mobileEmulation only)")
        missing = engine_missing(engine)
        if missing:
            raise WebDriverError(missing)
        self.engine = engine
        self.own_display = None
        if needs_display and display is None:
            try:
                self.own_display = PrivateDisplay(f"{window_size[0]}x{window_size[1]}")
            except DisplayUnavailable as reason:
                raise WebDriverError(str(reason)) from None
            display = self.own_display.name
        try:
            self.driver = start(window_size, extra_args, gl, display, phone, scripts)
        except Exception:
            self._close_display()
            raise

    def get(self, url):
        self.driver.get(url)

    def execute(self, script, *args):
        """Runs `script` as a function body in the page and returns its result."""
        return self.driver.execute(script, list(args))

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
        """A real click (a user gesture, which lets the page start its sound)."""
        self.driver.click(css)

    def press_key(self, key):
        self.driver.press_key(key)

    def run_before_pages(self, source):
        """Runs `source` in every page loaded from now on, before the page's own scripts."""
        self.driver.run_before_pages(source)

    def turn_phone(self, phone):
        """Chromium's phone emulation only: the screen becomes `phone`'s (a dict as for the
        constructor), as when the phone is turned."""
        self.driver.set_phone(phone)

    def open_other_tab(self):
        """A new tab in front of the page, as when a visitor looks at another; commands go to the
        page again after close_other_tab()."""
        self.driver.open_other_tab()

    def close_other_tab(self):
        self.driver.close_other_tab()

    def minimise(self, minimised=True):
        """The browser's windows unmapped from its private screen, as a window manager does with a
        minimised window (WebKit then hides the page), or mapped again. Engines on a screen only."""
        if not self.own_display:
            raise EngineUnsupported(f"{self.engine} has no screen of its own here")
        screen = dict(os.environ, DISPLAY=self.own_display.name)
        windows = subprocess.run(["xdotool", "search", "--name", "."], env=screen, capture_output=True,
                                 text=True).stdout.split()
        for window in windows:
            subprocess.run(["xdotool", "windowunmap" if minimised else "windowmap", window], env=screen, check=True)

    def screenshot_png(self):
        return self.driver.screenshot_png()

    def console_errors(self):
        """The console's errors (and the page's uncaught ones) since the last call."""
        return self.driver.console_errors()

    def _close_display(self):
        if self.own_display:
            self.own_display.close()
            self.own_display = None

    def close(self):
        try:
            self.driver.close()
        finally:
            self._close_display()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

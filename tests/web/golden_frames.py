#!/usr/bin/env python3
"""The offscreen golden frames drawn again by the page's still mode in a browser engine, and
compared with a tolerance for the difference between the browser's GL and the capture's.

Every engine draws on Mesa's llvmpipe, the driver the golden frames were drawn on, in a private
Xvfb screen: Chromium through ANGLE over the desktop GL, Firefox and WebKit on the system's GL. On
Chromium's own SwiftShader the pictures differ from llvmpipe's by more than the faults in the
water do (see the figures below), so a test there could not tell them apart.

The moments and their frame rate are read from the native test that made the golden frames, so
the two cannot drift apart. The browser's pictures are written beside the test (web_<engine>_<name>.png)."""

import argparse
import base64
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402
from private_display import DisplayUnavailable, PrivateDisplay  # noqa: E402
from webdriver import DESKTOP_GL, Browser, add_engine_argument, engine_missing  # noqa: E402

WIDTH, HEIGHT = 320, 180
SKIPPED = 77

# Measured over the eight golden moments at 320x180, pixels off by more than 24 levels:
#   the browser on llvmpipe:                     0 to 1 in seven frames, 29 in one (a letter's
#                                                edge); the same from run to run, and the same
#                                                pixels in Chromium, Firefox and WebKit, whose
#                                                WebGL all hand the same GL calls to llvmpipe
#   the water stepped before the letters splash: 0 to 138, above 80 in five frames
#   the water's heights made 8-bit:              the same as the step before the splash, in
#                                                each engine
#   the mirror images not drawn:                 2240 to 12064
#   (on SwiftShader, for comparison: 34 to 1287 with no fault, the water faults adding about
#   100 in a frame)
# The tolerance lies between the browser's own difference and the water faults: at most 50
# pixels of a frame beyond 24 levels, one tolerance for every engine.
LEVEL_TOLERANCE = 24
PIXEL_TOLERANCE = 50
# What each engine's WebGL names as its renderer on llvmpipe. WebKit names none: it reports
# "Apple GPU" whatever it draws on, and has no GL but the system's, llvmpipe on a machine
# without a GPU.
RENDERERS = {"chromium": "llvmpipe", "firefox": "llvmpipe", "webkit": ""}

RENDERER_QUERY = """
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
"""


def golden_moments(test_source):
    text = open(test_source).read()
    table = re.search(r"kGoldenMoments\[\] = \{(.*?)\};", text, re.S)
    rate = re.search(r"kGoldenFramesPerSecond = (\d+);", text)
    if not table or not rate:
        raise ValueError(f"no golden moments in {test_source}")
    moments = [(float(s), name) for s, name in re.findall(r'\{([0-9.]+), "(\w+)"\}', table.group(1))]
    return moments, int(rate.group(1))


def rgba(png_bytes):
    """8-bit RGBA, top row first, through ImageMagick."""
    result = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=png_bytes,
                            stdout=subprocess.PIPE, check=True)
    return result.stdout


def difference(actual, expected):
    """Pixels off by more than the level tolerance, and the largest difference of a channel."""
    off = 0
    largest = 0
    for i in range(0, len(expected), 4):
        d = max(abs(actual[i + c] - expected[i + c]) for c in range(3))
        largest = max(largest, d)
        if d > LEVEL_TOLERANCE:
            off += 1
    return off, largest


def draw_stills(browser, url, moments, rate):
    """PNG pictures of every moment, drawn in one page as a capture writing several stills draws them."""
    times = ",".join(str(seconds) for seconds, _ in moments)
    browser.get(f"{url}index.html?t={times}&size={WIDTH}x{HEIGHT}&fps={rate}")
    state = browser.wait_for("document.documentElement.dataset.still", timeout=540, interval=0.5)
    if state != "drawn":
        message = browser.execute("return document.getElementById('message').textContent;")
        raise AssertionError(f"the stills were not drawn: {message}")
    stills = browser.execute("return window.velqornStills;")
    return [base64.b64decode(still["png"].split(",", 1)[1]) for still in stills]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder")
    parser.add_argument("--golden", required=True, help="the golden frames' folder")
    parser.add_argument("--moments", required=True, help="the native test that lists the moments")
    add_engine_argument(parser)
    args = parser.parse_args()
    missing = engine_missing(args.engine)
    if missing:
        print(f"SKIP: {args.engine}: {missing}")
        return SKIPPED
    moments, rate = golden_moments(args.moments)
    failed = []
    try:
        display = PrivateDisplay()
    except DisplayUnavailable as reason:
        print(f"SKIP: {reason}")
        return SKIPPED
    with display, PageServer(args.page) as server, Browser(engine=args.engine, gl=DESKTOP_GL, display=display.name) as browser:
        started = time.monotonic()
        try:
            pictures = draw_stills(browser, server.url, moments, rate)
        except AssertionError as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        renderer = browser.execute(RENDERER_QUERY)
        if RENDERERS[args.engine] not in renderer:
            print(f"FAIL: the browser drew on '{renderer}'; the tolerance is measured on llvmpipe",
                  file=sys.stderr)
            return 1
        print(f"{len(pictures)} stills drawn on {renderer} in {time.monotonic() - started:.1f} s")
        errors = browser.console_errors()
    for (seconds, name), png in zip(moments, pictures):
        with open(f"web_{args.engine}_{name}.png", "wb") as f:
            f.write(png)
        expected = rgba(open(os.path.join(args.golden, name + ".png"), "rb").read())
        off, largest = difference(rgba(png), expected)
        verdict = "ok" if off <= PIXEL_TOLERANCE else "FAIL"
        print(f"{name:18} {seconds:6.1f} s: {off:5} pixels off by more than {LEVEL_TOLERANCE} levels "
              f"(at most {PIXEL_TOLERANCE}), largest difference {largest}  {verdict}")
        if off > PIXEL_TOLERANCE:
            failed.append(name)
    if errors:
        print("the console shows errors:\n" + "\n".join(errors), file=sys.stderr)
        return 1
    if failed:
        print("FAIL: the browser does not draw " + ", ".join(failed) + " as the golden frames show", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The offscreen golden frames drawn again by the page's still mode in headless Chromium
(SwiftShader), and compared with a tolerance for the difference between SwiftShader and llvmpipe.

The moments and their frame rate are read from the native test that made the golden frames, so
the two cannot drift apart. The browser's pictures are written beside the test (web_<name>.png)."""

import argparse
import base64
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402
from webdriver import Browser  # noqa: E402

WIDTH, HEIGHT = 320, 180

# Measured over the eight golden moments, the browser (SwiftShader, through the WebGL 2 layer)
# differs from llvmpipe by more than 24 levels in 185 to 1779 of the 57600 pixels (at most 3.1 %),
# mostly in the lamps' reflections in the glass and in the glyph splashes in the water; the same
# build draws the same pictures run after run. With the mirror images not drawn 2942 to 12126
# pixels are off (5.1 % and more). The tolerance lies between: 4 % of the pixels beyond 24 levels.
# A fault in the water alone (stepped before the letters splash into it, or its height made
# 8-bit) moves only 100 to 300 pixels here, within the browser's own difference from llvmpipe:
# these frames do not catch it in the browser.
LEVEL_TOLERANCE = 24
PIXEL_SHARE_TOLERANCE = 0.04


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
    args = parser.parse_args()
    moments, rate = golden_moments(args.moments)
    allowed = int(PIXEL_SHARE_TOLERANCE * WIDTH * HEIGHT)
    failed = []
    with PageServer(args.page) as server, Browser() as browser:
        started = time.monotonic()
        try:
            pictures = draw_stills(browser, server.url, moments, rate)
        except AssertionError as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        print(f"{len(pictures)} stills drawn in {time.monotonic() - started:.1f} s")
        errors = browser.console_errors()
    for (seconds, name), png in zip(moments, pictures):
        with open(f"web_{name}.png", "wb") as f:
            f.write(png)
        expected = rgba(open(os.path.join(args.golden, name + ".png"), "rb").read())
        off, largest = difference(rgba(png), expected)
        verdict = "ok" if off <= allowed else "FAIL"
        print(f"{name:18} {seconds:6.1f} s: {off:5} pixels off by more than {LEVEL_TOLERANCE} levels "
              f"(at most {allowed}), largest difference {largest}  {verdict}")
        if off > allowed:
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

#!/usr/bin/env python3
"""The golden frames drawn again by the page's still mode on a WebGL 2 that offers the water's
R16F render target only through EXT_color_buffer_half_float, as many phone GPUs do: the browser
hides EXT_color_buffer_float, and the pictures must hold to the golden frames' tolerance."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from golden_frames import (LEVEL_TOLERANCE, PIXEL_TOLERANCE, SKIPPED, difference, draw_stills,  # noqa: E402
                           golden_moments, rgba)
from page_server import PageServer  # noqa: E402
from private_display import DisplayUnavailable, PrivateDisplay  # noqa: E402
from webdriver import DESKTOP_GL, Browser  # noqa: E402

# Which float extensions the page was given are kept in window.velqornFloatTargets.
HIDE_FLOAT = """
    window.velqornFloatTargets = [];
    const getExtension = WebGL2RenderingContext.prototype.getExtension;
    WebGL2RenderingContext.prototype.getExtension = function (name) {
        if (name === "EXT_color_buffer_float") return null;
        const found = getExtension.call(this, name);
        if (found && name === "EXT_color_buffer_half_float") window.velqornFloatTargets.push(name);
        return found;
    };"""


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder")
    parser.add_argument("--golden", required=True, help="the golden frames' folder")
    parser.add_argument("--moments", required=True, help="the native test that lists the moments")
    args = parser.parse_args()
    moments, rate = golden_moments(args.moments)
    try:
        display = PrivateDisplay()
    except DisplayUnavailable as reason:
        print(f"SKIP: {reason}")
        return SKIPPED
    with display, PageServer(args.page) as server, Browser(gl=DESKTOP_GL, display=display.name) as browser:
        browser.run_before_pages(HIDE_FLOAT)
        try:
            pictures = draw_stills(browser, server.url, moments, rate)
        except AssertionError as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        if not browser.execute("return window.velqornFloatTargets.length > 0;"):
            print("FAIL: the page drew without asking for EXT_color_buffer_half_float", file=sys.stderr)
            return 1
    failed = []
    for (seconds, name), png in zip(moments, pictures):
        expected = rgba(open(os.path.join(args.golden, name + ".png"), "rb").read())
        off, largest = difference(rgba(png), expected)
        print(f"{name:18} {seconds:6.1f} s: {off:5} pixels off by more than {LEVEL_TOLERANCE} levels "
              f"(at most {PIXEL_TOLERANCE}), largest difference {largest}")
        if off > PIXEL_TOLERANCE:
            failed.append(name)
    if failed:
        print("FAIL: with half floats the browser does not draw " + ", ".join(failed) + " as the golden frames show",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

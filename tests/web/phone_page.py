#!/usr/bin/env python3
"""The page on a phone (Chromium's phone emulation: 390x844 at density 3, touch): held upright it
asks to be turned and its controls are big enough for a finger; held sideways the picture fills
the screen's height at a capped density, and with neither keyboard nor element fullscreen a tap
shows a close button that ends the show and gives the page back."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402
from webdriver import Browser  # noqa: E402

UPRIGHT = dict(width=390, height=844, pixel_ratio=3, touch=True)
SIDEWAYS = dict(width=844, height=390, pixel_ratio=3, touch=True)
FINGER_PX = 44
MAX_DENSITY = 2  # the page draws no denser than this

# A phone browser without element fullscreen. The close button a tap shows stays while the test,
# slowed by a software renderer's long frames, reaches for it.
NO_FULLSCREEN = """
    window.velqornControlsShownMs = 600000;
    Object.defineProperty(Document.prototype, "fullscreenEnabled", {get: () => false});
    delete Element.prototype.requestFullscreen;"""

START_READY = "!document.getElementById('start').disabled"


def check(failures, condition, what):
    if not condition:
        failures.append(what)


def upright(server):
    failures = []
    with Browser(phone=UPRIGHT) as browser:
        browser.get(server.url + "index.html")
        browser.wait_for(START_READY, timeout=60)
        check(failures, browser.execute(
            "return getComputedStyle(document.querySelector('#panel .turn')).display !== 'none';"),
            "upright: no hint to turn the phone")
        small = browser.execute(f"""
            return [...document.querySelectorAll('#panel button:not([hidden]), #panel select, #panel label, #panel a')]
                .filter((e) => e.getBoundingClientRect().height < {FINGER_PX})
                .map((e) => e.id || e.textContent.trim());""")
        check(failures, not small, f"upright: controls under {FINGER_PX} px tall: {small}")
    return failures


def sideways(server):
    failures = []
    with Browser(phone=SIDEWAYS) as browser:
        browser.run_before_pages(NO_FULLSCREEN)
        browser.get(server.url + "index.html")
        browser.wait_for(START_READY, timeout=60)
        check(failures, not browser.execute(
            "return getComputedStyle(document.querySelector('#panel .turn')).display !== 'none';"),
            "sideways: still asks to turn the phone")
        browser.click("#start")
        browser.wait_for("document.body.dataset.show", timeout=60)
        check(failures, browser.execute("return document.body.dataset.show;") == "running",
              "sideways: the show did not start: " +
              browser.execute("return document.getElementById('message').textContent;"))
        box = browser.execute("""const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
            return {width: r.width, height: r.height, pixels: [c.width, c.height]};""")
        check(failures, box["height"] >= SIDEWAYS["height"] - 1,
              f"sideways: the picture is {box['width']}x{box['height']}, not the screen's height")
        check(failures, box["pixels"][1] <= round(box["height"] * MAX_DENSITY),
              f"sideways: {box['pixels']} drawn for a {box['width']}x{box['height']} box: density not capped")
        browser.click("#stage")
        browser.wait_for("!document.getElementById('controls').hidden", timeout=30)
        check(failures, browser.execute("return document.getElementById('fullscreenToggle').hidden;"),
              "sideways: a fullscreen toggle is offered where the browser has no element fullscreen")
        size = browser.execute("const r = document.getElementById('close').getBoundingClientRect();"
                               " return [r.width, r.height];")
        check(failures, min(size) >= FINGER_PX, f"sideways: the close button is {size}")
        browser.click("#close")
        browser.wait_for("document.body.dataset.show === 'ended'", timeout=60)
        check(failures, browser.execute("return Module.velqornAudio.context.state;") == "closed",
              "sideways: the close button left the sound running")
        check(failures, browser.execute(f"return {START_READY} && !document.getElementById('panel').hidden;"),
              "sideways: the page is not back after the close button")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder")
    args = parser.parse_args()
    with PageServer(args.page) as server:
        failures = upright(server) + sideways(server)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

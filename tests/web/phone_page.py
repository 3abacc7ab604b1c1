#!/usr/bin/env python3
"""The page on a phone (Chromium's phone emulation: 390x844 at density 3, touch): held upright it
asks to be turned, its controls are big enough for a finger and nothing moves while it loads; held
sideways the picture fills the screen's width at a capped density, cropped at the top, however the
phone was held at Start, while a chosen aspect or an upright screen shows it whole, and no notice
covers another; and with neither keyboard nor element fullscreen a tap shows a close button that
ends the show and gives the page back."""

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
# The layout shifts of the page's load, summed as Lighthouse's CLS sums them (none from input).
COUNT_SHIFTS = """
    window.velqornShift = 0;
    new PerformanceObserver((list) => {
        for (const shift of list.getEntries()) if (!shift.hadRecentInput) window.velqornShift += shift.value;
    }).observe({type: "layout-shift", buffered: true});"""

# How the picture sits on the screen.
FILLS_WIDTH = "fills the width, its top cropped"  # its bottom, where the message runs, stays
WHOLE = "whole and centred"
SHOW_SHAPE = 16 / 9

# Tried in this order, a new showing where the chosen aspect changes or the show must start anew:
# (what, the screen, the aspect the visitor chose (None: it follows the window), how the picture
# sits, whether the show starts anew).
PICTURES = (
    ("sideways", SIDEWAYS, None, FILLS_WIDTH, False),
    ("turned upright during the show", UPRIGHT, None, WHOLE, False),
    ("turned sideways again", SIDEWAYS, None, FILLS_WIDTH, False),
    ("started upright", UPRIGHT, None, WHOLE, True),
    ("started upright, turned sideways", SIDEWAYS, None, FILLS_WIDTH, False),
    ("sideways with 16:9 chosen", SIDEWAYS, "16:9", WHOLE, True),
)


def check(failures, condition, what):
    if not condition:
        failures.append(what)


def upright(server):
    failures = []
    with Browser(phone=UPRIGHT) as browser:
        browser.run_before_pages(COUNT_SHIFTS)
        browser.get(server.url + "index.html")
        browser.wait_for(START_READY, timeout=60)
        browser.wait_for("document.getElementById('loading').hidden", timeout=60)
        shift = browser.execute("return window.velqornShift;")
        check(failures, shift == 0, f"upright: the page moves while it loads (layout shift {shift:.3f})")
        check(failures, browser.execute(
            "return getComputedStyle(document.querySelector('#panel .turn')).display !== 'none';"),
            "upright: no hint to turn the phone")
        small = browser.execute(f"""
            return [...document.querySelectorAll('#panel button:not([hidden]), #panel select, #panel label, #panel a')]
                .filter((e) => e.getClientRects().length > 0)  // shown: not in a hidden offer
                .filter((e) => e.getBoundingClientRect().height < {FINGER_PX})
                .map((e) => e.id || e.textContent.trim());""")
        check(failures, not small, f"upright: controls under {FINGER_PX} px tall: {small}")
    return failures


def start_show(browser, failures, what, aspect=None):
    if aspect:
        browser.execute("""const select = document.getElementById('aspect');
            select.selectedIndex = [...select.options].findIndex((o) => o.text === arguments[0]);
            select.dispatchEvent(new Event('change'));""", aspect)
    browser.click("#start")
    browser.wait_for("document.body.dataset.show", timeout=60)
    check(failures, browser.execute("return document.body.dataset.show;") == "running",
          f"{what}: the show did not start: " +
          browser.execute("return document.getElementById('message').textContent;"))


def end_show(browser):
    browser.execute("Module._webEndShow();")
    browser.wait_for(f"document.body.dataset.show === 'ended' && {START_READY}", timeout=60)


def place(browser, failures, what, phone, aspect, how):
    """Shows the picture on `phone`'s screen with `aspect` chosen, turning the phone or starting
    the show again as needed, and checks that it sits as `how` says."""
    if browser.execute("return [innerWidth, innerHeight];") != [phone["width"], phone["height"]]:
        browser.turn_phone(phone)
        browser.wait_for(f"innerWidth === {phone['width']}")
        if browser.execute("return document.body.dataset.show;") == "running":
            # Resizing is done before the next frame is drawn.
            drawn = browser.execute("return Module._webFramesPresented();")
            browser.wait_for(f"Module._webFramesPresented() > {drawn}", timeout=60)
    if browser.execute("return document.body.dataset.show;") != "running":
        start_show(browser, failures, what, aspect)
    r = browser.execute("""const r = document.getElementById('canvas').getBoundingClientRect();
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: innerWidth, height: innerHeight};""")
    width, height = r["right"] - r["left"], r["bottom"] - r["top"]
    if how == FILLS_WIDTH:
        sits = (abs(r["left"]) <= 1 and abs(r["right"] - r["width"]) <= 1 and abs(r["bottom"] - r["height"]) <= 1
                and abs(width / height / SHOW_SHAPE - 1) < 0.01)
    else:
        sits = (r["left"] >= -1 and r["top"] >= -1 and r["right"] <= r["width"] + 1 and r["bottom"] <= r["height"] + 1
                and abs(r["left"] + r["right"] - r["width"]) <= 2 and abs(r["top"] + r["bottom"] - r["height"]) <= 2
                and (abs(width - r["width"]) <= 1 or abs(height - r["height"]) <= 1))
    check(failures, sits, f"{what}: the picture is not {how}: {r}")


def notices_apart(browser, failures, what):
    """The frame-rate guard's notice, shown beside the hint to turn the phone, covers no part of it."""
    boxes = browser.execute("""const notice = document.getElementById('notice');
        notice.textContent = 'Drawn at 640×360 so that the show runs smoothly on this device.';
        notice.hidden = false;
        const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
        const boxes = [box(notice), box(document.querySelector('#stage .turn'))];
        notice.hidden = true;
        return boxes;""")
    (left, top, right, bottom), (hint_left, hint_top, hint_right, hint_bottom) = boxes
    apart = right <= hint_left or hint_right <= left or bottom <= hint_top or hint_bottom <= top
    check(failures, apart and hint_bottom > hint_top, f"{what}: the notice {boxes[0]} covers the hint {boxes[1]}")


def close_by_touch(browser, failures):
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


def sideways(server):
    failures = []
    with Browser(phone=SIDEWAYS) as browser:
        browser.run_before_pages(NO_FULLSCREEN)
        browser.get(server.url + "index.html")
        browser.wait_for(START_READY, timeout=60)
        check(failures, not browser.execute(
            "return getComputedStyle(document.querySelector('#panel .turn')).display !== 'none';"),
            "sideways: still asks to turn the phone")
        start_show(browser, failures, "sideways")
        pixels = browser.execute("const c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
                                 " return [c.width, c.height, r.width, r.height];")
        check(failures, pixels[0] <= round(pixels[2] * MAX_DENSITY) and pixels[1] <= round(pixels[3] * MAX_DENSITY),
              f"sideways: {pixels[:2]} drawn for a {pixels[2]}x{pixels[3]} box: density not capped")
        for what, phone, chosen, how, anew in PICTURES:
            if anew:  # a choice is made before Start
                end_show(browser)
            place(browser, failures, what, phone, chosen, how)
            if phone is UPRIGHT:
                notices_apart(browser, failures, what)
        close_by_touch(browser, failures)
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

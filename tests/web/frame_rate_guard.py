#!/usr/bin/env python3
"""The frame-rate guard: on a browser whose animation frames come at 8 a second, a show fitted to
the window is drawn smaller step by step, says so, stops at 640x360's pixels and never steps back
up; there, too slow to follow, the page says the rate and offers the show as a video, whose button
ends the show and plays the video with its sound; a size chosen from the list is kept."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402
from sink_recording import SinkRecording, rms  # noqa: E402
from webdriver import Browser, WebDriverError  # noqa: E402

# Animation frames at most every 125 ms: well under 24 a second, on any machine.
SLOW_FRAMES = """
    const requestFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => setTimeout(() => requestFrame(callback), 125);"""
FLOOR_PIXELS = 640 * 360
BUFFER = "const c = document.getElementById('canvas'); return [c.width, c.height];"
# Each step is measured over 3 s; a few steps reach the floor from a 1280x800 window.
FLOOR_TIMEOUT = 90


def start(browser, url, size):
    browser.get(url + "index.html")
    browser.wait_for("!document.getElementById('start').disabled", timeout=60)
    browser.execute(f"""
        document.getElementById('size').value = '{size}';
        document.getElementById('fullscreen').checked = false;
        document.getElementById('start').click();""")
    browser.wait_for("Module._webFramesPresented() > 0", timeout=60)


SILENCE_RMS = 0.01  # the song's first seconds are at about 0.08


def check_video_offer(browser, sound):
    """At the floor, too slow to follow: the rate said, and the video offered and played."""
    try:
        browser.wait_for("!document.getElementById('slowOffer').hidden", timeout=30)
    except WebDriverError:
        notice = browser.execute("return document.getElementById('notice').textContent;")
        return [f"at the floor the page offers no video; its notice says {notice!r}"]
    words = browser.execute("return document.getElementById('slowWords').textContent;")
    failures = [] if "frames a second" in words else [f"the offer does not say the rate: {words!r}"]
    browser.click("#slowWatch")  # a real click: the video may start with its sound
    try:
        browser.wait_for("document.body.dataset.show === 'ended'", timeout=60)
        browser.wait_for("document.getElementById('showVideo').currentTime > 1", timeout=60)
    except WebDriverError as error:
        return failures + [f"the offer's button did not end the show and play the video: {error}"]
    since = sound.mark()
    sound.wait_for_seconds(since, 1.0)
    level = rms(sound.samples(since))
    return failures + ([] if level > SILENCE_RMS else [f"the video plays silent (RMS {level:.4f})"])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder")
    args = parser.parse_args()
    failures = []
    with PageServer(args.page) as server, SinkRecording() as sound:
        with Browser() as browser:
            browser.run_before_pages(SLOW_FRAMES)
            start(browser, server.url, "fit")
            full = browser.execute(BUFFER)
            browser.wait_for("document.body.dataset.drawScale", timeout=60)
            if "smoothly" not in browser.execute("return document.getElementById('notice').textContent;"):
                failures.append("the page does not say the show is drawn smaller")
            scales = []
            deadline = time.monotonic() + FLOOR_TIMEOUT
            while time.monotonic() < deadline:
                scales.append(float(browser.execute("return document.body.dataset.drawScale;")))
                width, height = browser.execute(BUFFER)
                # The last step lands on the floor itself, however close the one before came.
                if width * height < FLOOR_PIXELS * 1.01:
                    break
                time.sleep(0.5)
            # One more measuring window at the floor: the scale must stay.
            width, height = browser.execute(BUFFER)
            browser.execute("return new Promise((done) => setTimeout(done, 4000));")
            scales.append(float(browser.execute("return document.body.dataset.drawScale;")))
            if scales != sorted(scales, reverse=True) or browser.execute(BUFFER) != [width, height]:
                failures.append(f"the drawing scale did not only step down and then stay: {scales}")
            if width * height < FLOOR_PIXELS * 0.99 or width * height >= full[0] * full[1]:
                failures.append(f"drawn at {width}x{height} from {full[0]}x{full[1]}, floor {FLOOR_PIXELS} pixels")
            print(f"fitted show: {full[0]}x{full[1]} stepped down to {width}x{height} (scales {scales})")
            failures += check_video_offer(browser, sound)
        with Browser() as browser:
            browser.run_before_pages(SLOW_FRAMES)
            start(browser, server.url, "640x360")
            browser.execute("return new Promise((done) => setTimeout(done, 8000));")
            if browser.execute(BUFFER) != [640, 360] or browser.execute("return document.body.dataset.drawScale;"):
                failures.append(f"the guard acted on a size from the list: {browser.execute(BUFFER)}")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

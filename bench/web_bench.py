#!/usr/bin/env python3
"""The web build's figures, side by side with the native build in one run:

    bench/web_bench.py [--page build/web/page] [--native build/bench/bench/frame_profile] [--native-frames 30]
                       [--sizes 640x360,1280x720] [--seconds 10] [--warm-up 5] [--gl swiftshader|llvmpipe]
                       [--passes]

1. The sizes of the program's .wasm and .js and of the song, raw and gzipped (what a server sends
   compressed).
2. For each size, in headless Chromium on SwiftShader (or, with --gl llvmpipe, through ANGLE on
   the native build's driver in a private Xvfb screen, which tells the WebGL layer's cost from
   the driver's): the time from the click on Start to the first frame presented, then frames per
   second over --seconds of the live show, after --warm-up seconds of it (so the song and the
   scenes are under way).
3. With --native, frame_profile's frames per second of the same show on this machine's GL driver
   (llvmpipe without a GPU), over --native-frames frames (30) from the same moment, beside.
4. With --passes, in another browser at each size, the median time of each pass of a frame over
   --seconds after the warm-up: the browser's GL is waited for at every pass border
   (bench/web_pass_probe.js), so the frames are slower than in 2, but each pass's share shows
   where the browser's time goes; "the browser's own" is from the end of the page's frame to the
   start of the next (compositing the canvas). frame_profile's table shows the same passes natively.

The browser's frames are paced by its animation frames (at most the display's rate, 60 in
headless Chromium); frame_profile draws as fast as it can."""

import argparse
import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
from page_server import PageServer  # noqa: E402
from private_display import PrivateDisplay  # noqa: E402
from webdriver import DESKTOP_GL, ESCAPE_KEY, SWIFTSHADER, Browser  # noqa: E402

DOWNLOADS = ["velqorn-bbq.wasm", "velqorn-bbq.js", "music.xm"]

# Records the click on Start and the first frame presented after it, in the page's own clock.
FIRST_FRAME_PROBE = """
    window.benchFirstFrame = null;
    document.getElementById('start').addEventListener('click', () => {
        window.benchStart = performance.now();
        const poll = () => {
            if (Module._webFramesPresented() > 0) window.benchFirstFrame = performance.now() - window.benchStart;
            else requestAnimationFrame(poll);
        };
        requestAnimationFrame(poll);
    }, {capture: true});
"""

FRAME_COUNT = "return [Module._webFramesPresented(), performance.now()];"


def sizes_report(page):
    for name in DOWNLOADS:
        data = open(os.path.join(page, name), "rb").read()
        packed = len(gzip.compress(data, compresslevel=9))
        print(f"{name:18} {len(data) / 1e6:6.3f} MB raw, {packed / 1e6:6.3f} MB gzipped")


def browser_run(url, size, warm_up, seconds, gl, display):
    """(seconds from Start to the first frame, frames per second) of the live show at `size`."""
    with Browser(window_size=(1400, 900), gl=gl, display=display) as browser:
        browser.get(url)
        browser.wait_for("!document.getElementById('start').disabled")
        browser.execute(FIRST_FRAME_PROBE + f"""
            document.getElementById('size').value = '{size}';
            document.getElementById('fullscreen').checked = false;""")
        browser.click("#start")
        first = browser.wait_for("window.benchFirstFrame", timeout=60, interval=0.05) / 1000
        browser.wait_for(f"performance.now() - window.benchStart > {1000 * (warm_up + first)}",
                         timeout=warm_up + 60, interval=0.1)
        frames0, at0 = browser.execute(FRAME_COUNT)
        browser.wait_for(f"performance.now() > {at0 + 1000 * seconds}", timeout=seconds + 60, interval=0.1)
        frames1, at1 = browser.execute(FRAME_COUNT)
        browser.press_key(ESCAPE_KEY)
        browser.wait_for("document.body.dataset.show === 'ended'", timeout=30)
        return first, (frames1 - frames0) * 1000 / (at1 - at0)


PASS_PROBE = os.path.join(os.path.dirname(__file__), "web_pass_probe.js")
PASSES = ["before the first pass", "cube maps", "main pass", "water", "distortion", "text", "the browser's own"]
PASS_OF_FRAMEBUFFER = {"fb:cube": "cube maps", "fb:colour": "main pass", "fb:float": "water", "fb:other": "water"}


def passes_of(log):
    """Each whole frame's milliseconds per pass, from the probe's log: an entry's time runs to the
    next entry. On the canvas the distortion is drawn first; from the text's program on, the text."""
    frames, current, name = [], None, None
    for (what, at), (_, following) in zip(log, log[1:]):
        if what == "frame":
            current = dict.fromkeys(PASSES, 0.0)
            frames.append(current)
            name = PASSES[0]
        elif current is None:
            continue
        elif what == "end":
            name = "the browser's own"
        elif what == "fb:window":
            name = "distortion"
        elif what.startswith("fb:"):
            name = PASS_OF_FRAMEBUFFER[what]
        elif what == "program:text":
            name = "text"
        current[name] += following - at
    return frames[:-1]  # the last frame was cut short


def browser_passes(url, size, warm_up, seconds, gl, display):
    """{pass: median milliseconds} and the median whole frame, at `size`."""
    with Browser(window_size=(1400, 900), gl=gl, display=display) as browser:
        browser.run_before_pages(open(PASS_PROBE).read())
        browser.get(url)
        browser.wait_for("!document.getElementById('start').disabled")
        browser.execute(f"""
            document.getElementById('size').value = '{size}';
            document.getElementById('fullscreen').checked = false;""")
        browser.click("#start")
        browser.wait_for("Module._webFramesPresented() > 0", timeout=60, interval=0.05)
        time.sleep(warm_up)
        browser.execute("window.velqornPassLog = [];")
        time.sleep(seconds)
        log = browser.execute("const log = window.velqornPassLog; window.velqornPassLog = null; return log;")
        browser.press_key(ESCAPE_KEY)
        browser.wait_for("document.body.dataset.show === 'ended'", timeout=30)
    frames = passes_of(log)
    if not frames:
        sys.exit(f"no whole frame was logged at {size}")
    medians = {name: statistics.median(frame[name] for frame in frames) for name in PASSES}
    return medians, statistics.median(sum(frame.values()) for frame in frames), len(frames)


def passes_report(url, sizes, warm_up, seconds, gl, gl_name, display):
    results = [browser_passes(url, size, warm_up, seconds, gl, display) for size in sizes]
    print(f"browser passes ({gl_name}, median ms over {seconds:.0f} s from {warm_up:.0f} s, the GL waited for "
          f"at each border):")
    print(f"  {'':24}" + "".join(f"{size:>12}" for size in sizes))
    for name in PASSES:
        print(f"  {name:24}" + "".join(f"{medians[name]:12.1f}" for medians, _, _ in results))
    print(f"  {'whole frame':24}" + "".join(f"{whole:12.1f}" for _, whole, _ in results))
    print(f"  {'frames logged':24}" + "".join(f"{count:12d}" for _, _, count in results))


def native_run(frame_profile, sizes, warm_up, frames):
    """frame_profile's frames-per-second table, `frames` frames from the same moment."""
    result = subprocess.run([frame_profile, "--sizes", ",".join(sizes), "--start", str(warm_up), "--frames", "1",
                             "--fps", "30", "--run", str(frames)], stdout=subprocess.PIPE, text=True, check=True)
    lines = result.stdout.splitlines()
    start = next(i for i, line in enumerate(lines) if "consecutive frames" in line)
    return lines[start:]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", default="build/web/page")
    parser.add_argument("--native", help="frame_profile of the bench preset")
    parser.add_argument("--sizes", default="640x360,1280x720")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--warm-up", type=float, default=5.0)
    parser.add_argument("--native-frames", type=int, default=30, help="frames frame_profile draws at each size")
    parser.add_argument("--gl", choices=["swiftshader", "llvmpipe"], default="swiftshader",
                        help="the browser's GL: its own SwiftShader, or ANGLE on the system's llvmpipe")
    parser.add_argument("--passes", action="store_true", help="also time the browser's frame pass by pass")
    args = parser.parse_args()
    sizes = args.sizes.split(",")

    sizes_report(args.page)
    display = PrivateDisplay() if args.gl == "llvmpipe" else None
    gl = DESKTOP_GL if display else SWIFTSHADER
    try:
        with PageServer(args.page) as server:
            for size in sizes:
                first, fps = browser_run(server.url + "index.html", size, args.warm_up, args.seconds, gl,
                                         display.name if display else None)
                print(f"browser {size:>9}: first frame {first:5.2f} s after Start; {fps:6.2f} frames per second "
                      f"({args.gl}, {args.seconds:.0f} s from {args.warm_up:.0f} s)")
            if args.passes:
                passes_report(server.url + "index.html", sizes, args.warm_up, args.seconds, gl, args.gl,
                              display.name if display else None)
    finally:
        if display:
            display.close()
    if args.native:
        print("native (frame_profile, this machine's GL driver):")
        for line in native_run(args.native, sizes, args.warm_up, args.native_frames):
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())

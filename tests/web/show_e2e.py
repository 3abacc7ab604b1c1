#!/usr/bin/env python3
"""The show in a browser engine (Chromium, Firefox or WebKit), from the release zip unpacked onto
the page's static server (the program gzipped, as the zip carries it): the page offers the dialog's
choices and carries the invitation's words, Start draws frames, Web Audio is handed the song's own
samples (their digest equals the offline render's), Escape ends the show through its teardown and
gives the page back as it was with Start focused, Start plays it again (three showings, the same
sound and the same letters each time, each audio context closed, the ended showings' WebGL contexts
let go, the canvas named for a screen reader), and the console shows no error."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402
from sound_digest import wav_digest  # noqa: E402
from webdriver import ESCAPE_KEY, Browser, WebDriverError, add_engine_argument, engine_missing  # noqa: E402

# The zip's files besides the show's video, which the page names.
RELEASE_FILES = {"index.html", "index.html.gz", "music.xm", "music.xm.gz", "page.js", "page.js.gz", "share.png",
                 "icon.png", "touch-icon.png", "velqorn-bbq.js", "velqorn-bbq.js.gz", "velqorn-bbq.wasm",
                 "velqorn-bbq.wasm.gz"}
SHOW_SIZE = "640x360"  # small enough for SwiftShader to draw briskly
FRAMES_WANTED = 30
LATER_FRAMES_WANTED = 5  # a showing after the first proves it draws; the first proved the pace
SHOWINGS = 3
# The page before Start: the dialog shown, Start ready, the stage hidden.
PAGE_AT_REST = """return !document.getElementById('panel').hidden && !document.getElementById('start').disabled
    && !document.getElementById('stage').classList.contains('showing');"""
DIGEST_SECONDS = 5
# Counts the page's questions for the sound's output latency. Firefox answers them with a blocking
# call to its sound server that can deadlock the page while the sound starts, so there the page
# must ask none; elsewhere it must ask, or the picture runs ahead of the sound.
COUNT_LATENCY_QUESTIONS = """
    window.velqornLatencyQuestions = 0;
    const prototype = (window.AudioContext || window.webkitAudioContext).prototype;
    const stamp = prototype.getOutputTimestamp;
    if (stamp) prototype.getOutputTimestamp = function () { ++window.velqornLatencyQuestions; return stamp.call(this); };
    const latency = Object.getOwnPropertyDescriptor(prototype, "outputLatency");
    if (latency) Object.defineProperty(prototype, "outputLatency", {configurable: true, get() {
        ++window.velqornLatencyQuestions;
        return latency.get.call(this);
    }});"""
# Counts the WebGL contexts the page makes and those the collector has taken.
COUNT_WEBGL_CONTEXTS = """{
    const counts = window.velqornWebGLContexts = {made: 0, collected: 0};
    const seen = new WeakSet();
    const collected = new FinalizationRegistry(() => { ++counts.collected; });
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        const context = getContext.call(this, kind, ...rest);
        if (context && String(kind).startsWith('webgl') && !seen.has(context)) {
            seen.add(context);
            ++counts.made;
            collected.register(context, null);
        }
        return context;
    };
}"""
# A full collection where the engine offers one to pages (Chromium's gc() with --expose-gc); Firefox
# and WebKit (whose $vm this build does not offer) offer none, but collect under allocation.
COLLECT_GARBAGE = """
    if (typeof gc === 'function') gc();
    else for (let i = 0, junk = []; i < 64; ++i) junk.push(new ArrayBuffer(1 << 20));
    const counts = window.velqornWebGLContexts;
    return counts.made - counts.collected;"""
CHROMIUM_GC_ARGS = ["--js-flags=--expose-gc"]
SAMPLE_RATE = 44100
SKIPPED = 77


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def page_video(archive):
    """The show's video when the page offers the zip's own (a video linked from elsewhere is not in it)."""
    offered = re.search(r'<video id="showVideo" src="([^"]+)"', archive.read("index.html").decode())
    check(offered, "the page offers no video of the show")
    return set() if re.match(r"https?://", offered.group(1)) else {offered.group(1)}


def unpack(zip_path, folder):
    with zipfile.ZipFile(zip_path) as archive:
        names = set(archive.namelist())
        expected = RELEASE_FILES | page_video(archive)
        check(names == expected, f"the zip holds {sorted(names)}, not {sorted(expected)}")
        archive.extractall(folder)


def expected_digest(xm2wav, xm, folder):
    wav = os.path.join(folder, "song.wav")
    subprocess.run([xm2wav, "--seconds", str(DIGEST_SECONDS + 1), xm, wav], check=True,
                   stdout=subprocess.DEVNULL)
    return wav_digest(wav, DIGEST_SECONDS * SAMPLE_RATE)


def frames_presented(browser):
    return browser.execute("return Module._webFramesPresented();")


def watch(browser, digest, showing, letters):
    """One showing from Start to Escape; the page must be back as it was before Start. Returns the
    digest of its letters' flight, which must equal `letters` when given (the first showing's)."""
    started = time.monotonic()
    frames_before = frames_presented(browser)
    browser.click("#start")
    browser.wait_for("document.body.dataset.show === 'running' || document.body.dataset.show === 'failed'")
    check(browser.execute("return document.body.dataset.show;") == "running",
          f"showing {showing} did not start: " +
          browser.execute("return document.getElementById('message').textContent;"))
    browser.wait_for(f"Module._webFramesPresented() > {frames_before}", timeout=30, interval=0.02)
    print(f"showing {showing}: first frame {time.monotonic() - started:.2f} s after Start")
    named = browser.execute("const c = document.getElementById('canvas');"
                            " return [c.getAttribute('role'), c.getAttribute('aria-label')];")
    check(named[0] == "img" and named[1], f"showing {showing}: the canvas is {named}, with no name to be read out")
    drawn = browser.execute("return Module._webLettersDigest() >>> 0;")
    if letters is not None:
        check(drawn == letters,
              f"showing {showing}: the letters fly as {drawn:08x}, the first showing's as {letters:08x}")
    wanted = FRAMES_WANTED if showing == 1 else LATER_FRAMES_WANTED
    browser.wait_for(f"Module._webFramesPresented() >= {frames_before + wanted}", timeout=60)

    sound = browser.wait_for("Module.velqornSound.frames >= Module.velqornSound.digestFrames"
                             " && Module.velqornSound", timeout=60)
    check(sound["digestFrames"] == DIGEST_SECONDS * SAMPLE_RATE, f"the page digests {sound['digestFrames']} frames")
    check(sound["late"] == 0, f"showing {showing}: {sound['late']} chunks were handed over too late to be played")
    check(sound["digest"] == digest,
          f"showing {showing}: Web Audio was handed sound with digest {sound['digest']:08x}; the song's first "
          f"{DIGEST_SECONDS} s have {digest:08x}")
    check(browser.execute("return Module.velqornAudio.context.state;") == "running", "the audio context runs")
    questions = browser.execute("return window.velqornLatencyQuestions;")
    if browser.engine == "firefox":
        check(questions == 0, f"showing {showing}: the page asked Firefox for the output latency {questions} times")
    else:
        check(questions > 0, f"showing {showing}: the page never asked for the output latency")

    browser.press_key(ESCAPE_KEY)
    browser.wait_for("document.body.dataset.show === 'ended'", timeout=10)
    # A context closes asynchronously: its state says "closed" once the browser has let it go.
    try:
        browser.wait_for("Module.velqornAudio.context.state === 'closed'", timeout=10)
    except WebDriverError:
        check(False, f"showing {showing}: the teardown does not close the audio context")
    frames = frames_presented(browser)
    time.sleep(0.5)
    check(frames_presented(browser) == frames, f"showing {showing}: frames are still drawn after Escape")
    check(browser.execute(PAGE_AT_REST), f"after showing {showing} the page is not back as it was before Start")
    focused = browser.execute("return document.activeElement.id || document.activeElement.tagName;")
    check(focused == "start", f"after showing {showing} the focus is on {focused}, not on Start")
    print(f"showing {showing}: {frames - frames_before} frames drawn; sound digest {digest:08x} as the offline render")
    return drawn


def check_webgl_contexts_let_go(browser):
    """After the showings only the last one's context (on the canvas in the page) may be alive."""
    deadline = time.monotonic() + 60
    while (alive := browser.execute(COLLECT_GARBAGE)) > 1 and time.monotonic() < deadline:
        time.sleep(0.5)
    check(alive == 1, f"{alive} WebGL contexts are alive after {SHOWINGS} showings and a collection; one should be")
    print(f"{browser.execute('return window.velqornWebGLContexts.made;')} WebGL contexts made, one alive")


def run(args, folder):
    unpack(args.zip, os.path.join(folder, "site"))
    digest = expected_digest(args.xm2wav, args.xm, folder)
    with (PageServer(os.path.join(folder, "site")) as server,
          Browser(engine=args.engine, extra_args=CHROMIUM_GC_ARGS) as browser):
        browser.run_before_pages(COUNT_LATENCY_QUESTIONS)
        browser.run_before_pages(COUNT_WEBGL_CONTEXTS)
        browser.get(server.url + "index.html")
        browser.wait_for("!document.getElementById('start').disabled")
        offered = browser.execute(
            "return [...document.querySelectorAll('#aspect option, #samples option')].map(o => o.text);")
        # The loading line says longer and shorter things as the files come in; the words below it
        # must not move for that (on a wide window they did, as the line wrapped below Start).
        rows = browser.execute("""
            const line = document.getElementById('loading'), text = document.getElementById('loadingText');
            line.hidden = false;
            return ['Loading the show…', 'Loading the music… 100%', 'The show starts once its music is in… 100%']
                .map((words) => { text.textContent = words; return document.querySelector('.warning').offsetTop; });""")
        browser.execute("document.getElementById('loading').hidden = true;")
        check(len(set(rows)) == 1, f"the words below the loading line move as it changes: {rows}")
        check(offered == ["16:9", "16:10", "5:4", "4:3", "No", "2x", "4x"], f"the page offers {offered}")
        check(browser.execute("return document.getElementById('visit').href;").startswith("https://"),
              "Visit Us links to the group's address")

        served = browser.execute("return Promise.all(['velqorn-bbq.wasm', 'music.xm'].map((name) => fetch(name)"
                                 ".then((r) => [r.headers.get('Content-Type'), r.headers.get('Content-Encoding')])));")
        check(served[0] == ["application/wasm", "gzip"],
              f"the program is served as {served[0]}, not gzipped WebAssembly")
        check(served[1][1] == "gzip", f"the song is served as {served[1]}, not gzipped")
        # Safari plays a video only from a server that answers a part of it by its byte range.
        if browser.execute("return document.getElementById('showVideo').src;").startswith(server.url):
            part = browser.execute("return fetch(document.getElementById('showVideo').src, {headers: {Range: "
                                   "'bytes=0-7'}}).then((r) => [r.status, r.headers.get('Content-Type'), "
                                   "r.headers.get('Content-Range')]);")
            check(part[:2] == [206, "video/mp4"] and (part[2] or "").startswith("bytes 0-7/"),
                  f"the video's first 8 bytes are answered {part}")
        icon = browser.execute("return fetch(document.querySelector('link[rel=icon]').href)"
                               ".then((r) => [r.status, r.headers.get('Content-Type')]);")
        check(icon == [200, "image/png"], f"the tab's icon is answered {icon}")
        check(browser.execute("return document.querySelector('.invitation').textContent;").strip(),
              "the page carries no invitation words")
        browser.execute(f"""
            document.getElementById('size').value = '{SHOW_SIZE}';
            document.getElementById('fullscreen').checked = false;""")
        letters = None
        for showing in range(1, SHOWINGS + 1):
            letters = watch(browser, digest, showing, letters)
        check_webgl_contexts_let_go(browser)

        # The errors include WebGL's warnings of a call on an object of another context (a showing
        # drawing with the last one's programs or buffers), where the engine reports them.
        errors = browser.console_errors()
        check(not errors, "the console shows errors:\n" + "\n".join(errors[:10]))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--zip", required=True, help="the web release zip")
    parser.add_argument("--xm2wav", required=True, help="xm2wav of a native build")
    parser.add_argument("--xm", required=True, help="the show's song")
    add_engine_argument(parser)
    args = parser.parse_args()
    missing = engine_missing(args.engine)
    if missing:
        print(f"SKIP: {args.engine}: {missing}")
        return SKIPPED
    for path in (args.zip, args.xm2wav, args.xm):
        if not os.path.exists(path):
            print(f"missing: {path} (build the web package and the linux preset first)", file=sys.stderr)
            return 1
    with tempfile.TemporaryDirectory(prefix="velqorn-web-") as folder:
        try:
            run(args, folder)
        except AssertionError as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Every way the page can be let down ends in words a visitor understands and a way on: a browser
without WebGL 2, without a float render target or without Web Audio gets a clear message, no Start
and the show as a video (which plays, with its sound, where Web Audio is missing); a program file or the song that cannot be loaded (blocked, missing, the wrong file, cut off,
damaged) gets a message and Retry, in the show's page and in still mode alike; a Start pressed
before the song is in says the show waits for it, and plays it once it is in; a WebGL context lost
during the show ends it with a message, and Start plays it again; with JavaScript off the page
says so and keeps the group's link."""

import argparse
import contextlib
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402
from sink_recording import SinkRecording, rms  # noqa: E402
from webdriver import Browser, WebDriverError, add_engine_argument, engine_missing  # noqa: E402

SKIPPED = 77

# What a case takes away, and so which way on the page must offer.
CAPABILITY = "capability"  # before the page loads: no Start, and the still page fails too
LOADING = "loading"  # a program file: Retry, and the still page fails too
SOUND = "sound"  # no Start (stills have no sound)
SHOW = "show"  # during the show: it ends, and Start plays it again
NO_SCRIPTS = "no scripts"  # the page's own JavaScript: its words, and no Start
LATE = "late"  # the song held back until the page releases it: Start waits for it


def file_answer(suffix, answer):
    """A fetch that answers the file whose name ends with `suffix` with `answer(realFetch, url)`."""
    return f"""
        const realFetch = window.fetch;
        window.fetch = function (url, ...rest) {{
            return String(url).endsWith("{suffix}") ? ({answer})(realFetch, url) : realFetch.call(this, url, ...rest);
        }};"""


def wasm_answer(answer):
    return file_answer(".wasm", answer)


def song_answer(answer):
    return file_answer("music.xm", answer)


# The song's answer comes once Start is offered (at once in still mode), as on a slow line.
ONCE_START_IS_OFFERED = """new Promise((offered) => {
    const poll = setInterval(() => {
        if (document.documentElement.classList.contains("still") || !document.getElementById("start").disabled) {
            clearInterval(poll);
            offered();
        }
    }, 20);
})"""


def everywhere(removal):
    """`removal` run in the page and, first, in every worker the page starts (the page checks WebGL
    in a worker where it can)."""
    return removal + f"""
        const PageWorker = window.Worker;
        window.Worker = function (url, options) {{
            const source = {json.dumps(removal)} + "\\nimportScripts(" + JSON.stringify(String(url)) + ");";
            return new PageWorker(URL.createObjectURL(new Blob([source], {{type: "text/javascript"}})), options);
        }};"""


# Each case takes something away from the browser before the page loads: (name, the script that
# takes it away (None: the browser's JavaScript is switched off), the words the page must show[, kind]).
CASES = [
    ("no WebGL 2", everywhere("""
        for (const Canvas of [self.HTMLCanvasElement, self.OffscreenCanvas].filter(Boolean)) {
            const getContext = Canvas.prototype.getContext;
            Canvas.prototype.getContext = function (kind, ...rest) {
                return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
            };
        }"""), "offers no WebGL 2"),
    ("no float render targets", everywhere("""
        if (self.WebGL2RenderingContext) {
            const getExtension = WebGL2RenderingContext.prototype.getExtension;
            WebGL2RenderingContext.prototype.getExtension = function (name) {
                return name.startsWith("EXT_color_buffer_") ? null : getExtension.call(this, name);
            };
        }"""), "lacks the extension EXT_color_buffer_float or EXT_color_buffer_half_float"),
    ("no Web Audio", """
        delete window.AudioContext;
        delete window.webkitAudioContext;""", "offers no Web Audio", SOUND),
    ("the WebAssembly blocked", wasm_answer("() => Promise.reject(new TypeError('Failed to fetch'))"),
     "could not be downloaded", LOADING),
    ("the WebAssembly missing", wasm_answer("() => Promise.resolve(new Response('gone', {status: 404}))"),
     "does not have the show's program (it answered 404", LOADING),
    ("a web page for the WebAssembly", wasm_answer(
        "() => Promise.resolve(new Response('<!doctype html><p>hi', {headers: {'Content-Type': 'text/html'}}))"),
     "sent a web page where the show's program should be", LOADING),
    ("the WebAssembly cut off", wasm_answer("""(realFetch, url) => realFetch(url).then((r) => r.arrayBuffer())
        .then((bytes) => new Response(bytes.slice(0, bytes.byteLength / 2), {headers: {
            'Content-Type': 'application/wasm', 'Content-Length': String(bytes.byteLength)}}))"""),
     "was cut off", LOADING),
    ("the song missing",
     song_answer(f"() => {ONCE_START_IS_OFFERED}.then(() => new Response('gone', {{status: 404}}))"),
     "does not have the show's music (it answered 404", LOADING),
    ("the song damaged", song_answer("() => Promise.resolve(new Response('not a song at all'))"),
     "The show's music arrived damaged", LOADING),
    ("the song late", song_answer("""(realFetch, url) => new Promise((release) => {
        window.velqornReleaseSong = () => release(realFetch(url)); })"""),
     "The show starts once its music is in", LATE),
    ("the JavaScript missing", """
        const source = Object.getOwnPropertyDescriptor(HTMLScriptElement.prototype, "src");
        Object.defineProperty(HTMLScriptElement.prototype, "src", {
            get() { return source.get.call(this); },
            set(url) { source.set.call(this, String(url).replace("velqorn-bbq.js", "missing.js")); },
        });""", "could not be downloaded: the server does not have it", LOADING),
    ("the WebGL context lost during the show", """
        setInterval(() => {
            if (window.velqornLost || !window.Module || !Module._webFramesPresented ||
                document.body.dataset.show !== "running" || Module._webFramesPresented() < 3) return;
            window.velqornLost = true;
            document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context").loseContext();
        }, 50);""", "The picture was lost", SHOW),
    ("JavaScript switched off", None, "JavaScript is switched off here", NO_SCRIPTS),
]

MESSAGE = "document.getElementById('message').textContent"
# The words shown: a <noscript>'s are shown only when scripts are off.
SHOWN_TEXT = "return document.body.innerText;"
START_DISABLED = "return document.getElementById('start').disabled;"
START_SHOWN = "return document.getElementById('start').getClientRects().length > 0;"
SONG_HELD_S = 6  # past the moment a click lets a page start its sound
SMALL_WINDOWED = """
    document.getElementById('size').value = '640x360';
    document.getElementById('fullscreen').checked = false;"""
PRESS_START = SMALL_WINDOWED + "document.getElementById('start').click();"


def check_waiting(browser, name, words):
    """Start pressed before the song is in: the page says so, and the show starts once it is in."""
    browser.wait_for("!document.getElementById('start').disabled && typeof window.velqornReleaseSong === 'function'",
                     timeout=60)
    browser.execute(SMALL_WINDOWED)
    browser.click("#start")  # a real click: the only moment a browser may let the sound start
    loading = browser.execute("return document.getElementById('loading').hidden ? '' : "
                              "document.getElementById('loadingText').textContent;")
    failures = [] if words in loading else [f"{name}: after Start the loading line says {loading!r}"]
    if browser.execute("return document.body.dataset.show || '';"):
        failures.append(f"{name}: the show started before its song was in")
    # The song comes in well after the click: sound that the page starts only then is refused by a
    # browser that lets a click start it for a few seconds at most (WebKit: about 3 s here).
    time.sleep(SONG_HELD_S)
    browser.execute("window.velqornReleaseSong();")
    browser.wait_for("document.body.dataset.show === 'running' && Module._webFramesPresented() > 3", timeout=60)
    try:
        browser.wait_for("Module.velqornAudio.context.state === 'running'", timeout=30)
    except WebDriverError:
        state = browser.execute("return Module.velqornAudio.context.state;")
        failures.append(f"{name}: the show runs with its sound {state}")
    return failures


# The video is played in one case, where it matters most: a browser without Web Audio still plays it.
VIDEO_PLAYED_IN = "no Web Audio"
VIDEO_PLAYING_S = 1  # a second into the video, its sound is the song's
SILENCE_RMS = 0.01  # the song's first seconds are at about 0.08


def check_video_offer(browser, sound, name):
    """The page offers the show as a video; in one case its button plays it, and it is heard."""
    if browser.execute("return document.getElementById('videoOffer').hidden;"):
        return [f"{name}: the page does not offer the show as a video"]
    if name != VIDEO_PLAYED_IN:
        return []
    browser.click("#watchVideo")  # a real click: the video may start with its sound
    try:
        browser.wait_for(f"document.getElementById('showVideo').currentTime > {VIDEO_PLAYING_S}", timeout=60)
    except WebDriverError:
        state = browser.execute("const v = document.getElementById('showVideo'); "
                                "return [v.currentTime, v.paused, v.readyState, v.error && v.error.code];")
        return [f"{name}: the video does not play (time, paused, ready state, error: {state})"]
    since = sound.mark()
    sound.wait_for_seconds(since, 1.0)
    level = rms(sound.samples(since))
    return [] if level > SILENCE_RMS else [f"{name}: the video plays silent (RMS {level:.4f})"]


def check_page(browser, url, name, words, kind):
    failures = []
    browser.get(url + "index.html")
    if kind == LATE:
        return check_waiting(browser, name, words)
    if kind == SHOW:
        browser.wait_for("!document.getElementById('start').disabled", timeout=60)
        browser.execute(PRESS_START)
        browser.wait_for("document.body.dataset.show === 'ended'", timeout=60)
    message = browser.execute(SHOWN_TEXT) if kind == NO_SCRIPTS else browser.wait_for(MESSAGE, timeout=60)
    if words not in " ".join(message.split()):
        failures.append(f"{name}: the page says {message!r}")
    start_disabled = browser.execute(START_DISABLED)
    if kind == SHOW:
        if start_disabled:
            failures.append(f"{name}: Start cannot be pressed again")
        else:
            drawn = browser.execute("return Module._webFramesPresented();")
            browser.execute("document.getElementById('start').click();")
            browser.wait_for(f"Module._webFramesPresented() > {drawn} + 3", timeout=60)
    elif not start_disabled:
        failures.append(f"{name}: Start can be pressed")
    elif kind == NO_SCRIPTS and browser.execute(START_SHOWN):
        failures.append(f"{name}: a Start that cannot work is shown")
    if kind == NO_SCRIPTS:
        failures += check_without_scripts(browser, name)
    if kind == LOADING:
        failures += check_failed_loading(browser, name)
    return failures


def check_without_scripts(browser, name):
    """The group's link is there and goes to its site, and the show is there as a video; the note on
    Escape and the choices is not."""
    failures = []
    video = browser.execute("""const video = [...document.querySelectorAll('video')]
        .find((v) => v.getClientRects().length > 0);
        return video ? [video.currentSrc || video.src, video.controls] : null;""")
    if not video or not video[0].endswith("velqorn-bbq.mp4") or not video[1]:
        failures.append(f"{name}: the page shows no video of the show: {video}")
    visit = browser.execute("""const visit = document.getElementById('visit');
        return visit.getClientRects().length > 0 ? visit.href : '';""")
    if not visit.startswith("http") or visit.startswith(browser.execute("return location.origin;")):
        failures.append(f"{name}: Visit Us is {visit!r}")
    if "Escape" in browser.execute(SHOWN_TEXT):
        failures.append(f"{name}: the page tells of Escape, which ends a show that cannot start")
    return failures


def check_failed_loading(browser, name):
    """Retry is offered, no progress goes on beside the failure, and the dialog's lists are in the
    page whether or not the program came."""
    failures = []
    if browser.execute("return document.getElementById('retry').hidden;"):
        failures.append(f"{name}: no Retry")
    if browser.execute("return getComputedStyle(document.getElementById('loading')).visibility !== 'hidden';"):
        failures.append(f"{name}: the loading line is still shown beside the failure")
    lists = browser.execute("return ['aspect', 'samples'].map((id) => document.getElementById(id).options.length);")
    if min(lists) == 0:
        failures.append(f"{name}: the dialog's lists are empty: {lists}")
    return failures


def check_still(browser, url, name, words):
    browser.get(url + "index.html?t=1&size=320x180")
    state = browser.wait_for("document.documentElement.dataset.still", timeout=60)
    message = browser.execute(f"return {MESSAGE};")
    if state != "failed" or words not in message:
        return [f"{name}: the still page is {state} and says {message!r}"]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder")
    add_engine_argument(parser)
    parser.add_argument("--only", default="", help="run only the cases whose name holds this")
    args = parser.parse_args()
    missing = engine_missing(args.engine)
    if missing:
        print(f"SKIP: {args.engine}: {missing}")
        return SKIPPED
    failures = []
    with PageServer(args.page) as server:
        for name, removal, words, *rest in (case for case in CASES if args.only in case[0]):
            kind = rest[0] if rest else CAPABILITY
            # The case that plays the video records what its browser plays.
            listening = SinkRecording() if name == VIDEO_PLAYED_IN else contextlib.nullcontext()
            with listening as sound, Browser(engine=args.engine, scripts=kind != NO_SCRIPTS) as browser:
                if removal:
                    browser.run_before_pages(removal)
                failures += check_page(browser, server.url, name, words, kind)
                if kind in (CAPABILITY, SOUND):
                    failures += check_video_offer(browser, sound, name)
                if kind in (CAPABILITY, LOADING):
                    failures += check_still(browser, server.url, name, words)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

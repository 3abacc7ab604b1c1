#!/usr/bin/env python3
"""Start's one click gives the show its sound and its fullscreen together, and the show lives
through what the browser does on its own; in one engine, one browser start for every row:
- Fullscreen ticked or not, the song in or late (Start pressed while it loads): the audio context
  runs, the sound server hears the show, and the page is fullscreen as asked or says why not;
- another tab in front (a minimised window in WebKit) for a while, the page's timers held: the music
  plays on unbroken, the show still runs when the page is back, its picture in step with its sound,
  and a fullscreen the browser left is said;
- Escape, and End the show, with the frames slowed to one each 3.3 s: the page is back in the
  key's or the click's own event, before another frame."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from page_server import PageServer  # noqa: E402
from sink_recording import SinkRecording, SinkUnavailable, rms, silences  # noqa: E402
from webdriver import ESCAPE_KEY, Browser, WebDriverError, add_engine_argument, engine_missing  # noqa: E402

SKIPPED = 77

# Before the page's own scripts: the song held back on a page loaded with ?late until the test
# releases it; a hidden page's timers held; animation frames slowed while velqornFrameDelayMs is
# set; the events the rows read (visibility, fullscreen, and the moments of a key or click and of
# the show's end) kept with times.
PRELOAD = """
window.velqornEvents = [];
const velqornNote = (what) => velqornEvents.push({what, at: performance.now(), visibility: document.visibilityState,
                                                  fullscreen: Boolean(document.fullscreenElement)});
document.addEventListener('visibilitychange', () => velqornNote('visibility'));
document.addEventListener('fullscreenchange', () => velqornNote('fullscreen'));
const velqornFetch = window.fetch;
window.fetch = function (url, ...rest) {
    const answer = () => velqornFetch.call(this, url, ...rest);
    if (!new URLSearchParams(location.search).has('late') || !String(url).endsWith('music.xm')) return answer();
    return new Promise((release) => { window.velqornReleaseSong = () => release(answer()); });
};
// A hidden page's repeating timers wait for its return, as a browser that throttles a hidden page
// hard holds them (Chromium's intensive throttling: once a minute); its animation frames stop too.
const velqornInterval = window.setInterval;
window.setInterval = (callback, ms, ...rest) => velqornInterval(() => { if (!document.hidden) callback(...rest); }, ms);
window.velqornFrameDelayMs = 0;
const velqornFrame = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (callback) => velqornFrameDelayMs
    ? setTimeout(() => velqornFrame(callback), velqornFrameDelayMs) : velqornFrame(callback);
// The moment the visitor's key or click arrives, and the show's state once that event is done.
const velqornNoteAsking = () => {
    const asked = window.velqornAsked = {at: performance.now(), frames: Module._webFramesPresented()};
    const page = Module.velqornPage;
    const showEnded = page.showEnded;
    page.showEnded = () => {
        asked.endedAt = performance.now();
        page.showEnded = showEnded;
        showEnded();
    };
    setTimeout(() => { asked.showAfterEvent = document.body.dataset.show; }, 0);
};
addEventListener('keydown', (event) => { if (event.key === 'Escape') velqornNoteAsking(); }, true);
addEventListener('click', (event) => { if (event.target.id === 'close') velqornNoteAsking(); }, true);
"""

SHOW_SIZE = "640x360"
START_READY = "!document.getElementById('start').disabled"
# The words a visitor sees: the fullscreen element's, else the whole page's.
SHOWN_TEXT = "(document.fullscreenElement || document.body).innerText"
WAITING_WORDS = "The show starts once its music is in"
# Past the moment a click lets a page start its sound (WebKit: about a second; Chromium: five).
SONG_HELD_S = 6
SOUND_S = 2  # heard from the show's start, then its last second must not be silent
NOT_SILENT_RMS = 0.01  # the song's first seconds have an RMS of about 0.09
HIDDEN_S = 6  # of sound recorded while another tab is in front
# The song has no digital silence; a chunk the page did not hand over in time is 23 ms of it, and
# so is a block the browser's sound output missed on a busy machine (counted, not failed: the
# page counts its own late chunks).
SHORTEST_GAP_S = 0.01
# The picture is drawn for a moment up to a quarter of a second ahead of its sound (frame_lead.h).
MOST_PICTURE_LEAD_S = 0.3
SLOW_FRAME_MS = 3300  # 0.3 frames a second

# What the page hears now, from the audio context alone, in seconds of the song; and the moment the
# frame drawn just now was drawn for. Run in an animation frame right after the show's own.
IN_STEP = """
return new Promise((measured) => requestAnimationFrame(() => {
    const context = Module.velqornAudio.context;
    let heard = context.currentTime;
    const stamp = !navigator.userAgent.includes('Firefox/') && context.getOutputTimestamp
        ? context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0 && stamp.performanceTime <= performance.now())
        heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    measured({picture: Module._webShowSeconds(), sound: heard - Module.velqornSound.startTime});
}));"""


def start_show(browser, fullscreen, late):
    """Loads the page afresh and presses Start with a real click (a user gesture)."""
    browser.get(browser.page_url + ("?late" if late else ""))
    browser.wait_for(START_READY + (" && typeof window.velqornReleaseSong === 'function'" if late else ""), timeout=90)
    browser.execute(f"""
        document.getElementById('size').value = '{SHOW_SIZE}';
        document.getElementById('fullscreen').checked = {'true' if fullscreen else 'false'};""")
    browser.click("#start")


def wait_running(browser, what):
    browser.wait_for("document.body.dataset.show", timeout=90)
    state = browser.execute("return document.body.dataset.show;")
    if state != "running":
        raise AssertionError(f"{what}: the show is {state}: " + browser.execute(
            "return document.getElementById('message').textContent;"))
    browser.wait_for("Module._webFramesPresented() > 3", timeout=90)


def end_show(browser):
    browser.execute("Module._webEndShow();")
    browser.wait_for("document.body.dataset.show === 'ended' && !document.fullscreenElement", timeout=30)


def fullscreen_failures(browser, what, asked, why="refused"):
    """Fullscreen as asked, or the words that say why not: the browser refused it, or left it."""
    if not asked:
        return [f"{what}: fullscreen without being asked"] if browser.execute(
            "return Boolean(document.fullscreenElement);") else []
    words = f"The browser {why} fullscreen"
    try:
        browser.wait_for(f"Boolean(document.fullscreenElement) || {SHOWN_TEXT}.includes('{words}')", timeout=15)
    except WebDriverError:
        return [f"{what}: not fullscreen, and the page does not say '{words}': it shows "
                f"{browser.execute('return ' + SHOWN_TEXT)!r}; events {browser.execute('return velqornEvents;')}"]
    if not browser.execute("return Boolean(document.fullscreenElement);"):
        print(f"{what}: not fullscreen, and the page says why")
    return []


def heard_failures(browser, sink, mark, what):
    """The context runs and the sink hears the show's last second."""
    try:
        browser.wait_for("Module.velqornAudio && Module.velqornAudio.context.state === 'running'", timeout=20)
    except WebDriverError:
        state = browser.execute("return Module.velqornAudio && Module.velqornAudio.context.state;")
        return [f"{what}: the show runs with its sound {state}"]
    browser.wait_for(f"Module.velqornAudio.context.currentTime - Module.velqornSound.startTime > {SOUND_S}",
                     timeout=60)
    sink.wait_for_seconds(mark, 1)  # a second heard since the mark, however long the wait above took
    last_second = sink.samples(max(mark, sink.recorded_frames() - sink_frames(1)))
    heard = rms(last_second)
    print(f"{what}: RMS {heard:.3f} in the last second recorded, {silent_ms(last_second)} ms of silence")
    return [] if heard > NOT_SILENT_RMS else [f"{what}: the sound server heard silence (RMS {heard:.4f})"]


def silent_ms(samples):
    return round(1000 * sum(length for _, length in silences(samples, SHORTEST_GAP_S)))


def sink_frames(seconds):
    return int(seconds * 44100)


def sound_and_fullscreen_row(browser, sink, fullscreen, late):
    what = f"Fullscreen {'ticked' if fullscreen else 'cleared'}, the song {'late' if late else 'in'}"
    mark = sink.mark()
    start_show(browser, fullscreen, late)
    failures = []
    if late:
        try:
            browser.wait_for(f"{SHOWN_TEXT}.includes('{WAITING_WORDS}')", timeout=10)
        except WebDriverError:
            failures.append(f"{what}: while the song loads the page shows {browser.execute('return ' + SHOWN_TEXT)!r}")
        failures += fullscreen_failures(browser, what + " (waiting)", fullscreen)
        time.sleep(SONG_HELD_S)  # the click's moment passes while the song is held back
        browser.execute("window.velqornReleaseSong();")
    wait_running(browser, what)
    failures += heard_failures(browser, sink, mark, what)
    failures += fullscreen_failures(browser, what, fullscreen)
    end_show(browser)
    return failures


def events_since(browser, since):
    return browser.execute(f"return velqornEvents.filter((event) => event.at > {since});")


# How each engine's page is hidden: another tab where its driver hides the page behind one, else
# its window minimised (WebKit's MiniBrowser opens a window, which hides nothing on a bare screen).
HIDINGS = {
    "chromium": ("another tab in front", lambda browser: browser.open_other_tab(),
                 lambda browser: browser.close_other_tab()),
    "firefox": ("another tab in front", lambda browser: browser.open_other_tab(),
                lambda browser: browser.close_other_tab()),
    "webkit": ("the window minimised", lambda browser: browser.minimise(),
               lambda browser: browser.minimise(False)),
}


def hidden_row(browser, sink):
    """Fullscreen ticked, the page hidden while the show plays, and back."""
    what, hide, back = HIDINGS[browser.engine]
    start_show(browser, True, False)
    wait_running(browser, what)
    failures = heard_failures(browser, sink, sink.mark(), what)
    late_before = browser.execute("return Module.velqornSound.late;")
    left_at = browser.execute("return performance.now();")
    hide(browser)
    mark = sink.mark()
    sink.wait_for_seconds(mark, HIDDEN_S)
    hidden_sound = sink.samples(mark)
    back(browser)
    events = events_since(browser, left_at)
    if not any(event["visibility"] == "hidden" for event in events):
        print(f"{what}: not run, {browser.engine} did not hide the page ({events})")
        end_show(browser)
        return failures
    frames = browser.execute("return Module._webFramesPresented();")
    if browser.execute("return document.body.dataset.show;") != "running":
        return failures + [f"{what}: the show has ended; the page says " + repr(browser.execute(
            "return document.getElementById('message').textContent;"))]
    late = browser.execute("return Module.velqornSound.late;") - late_before
    seconds = [rms(hidden_sound[2 * sink_frames(at):2 * sink_frames(at + 1)]) for at in range(HIDDEN_S)]
    print(f"{what}: {HIDDEN_S} s hidden, {late} chunks late, RMS of each second "
          f"{' '.join(f'{heard:.3f}' for heard in seconds)}, {silent_ms(hidden_sound)} ms of silence")
    if late or min(seconds) <= NOT_SILENT_RMS:
        failures.append(f"{what}: the music stopped or broke up while hidden ({late} chunks late)")
    if any(not event["fullscreen"] for event in events):
        failures += fullscreen_failures(browser, what, True, why="left")
    browser.wait_for(f"Module._webFramesPresented() > {frames}", timeout=30)
    step = browser.execute(IN_STEP)
    lead = step["picture"] - step["sound"]
    print(f"{what}: back, the picture is drawn {lead * 1000:.0f} ms ahead of its sound")
    if not 0 <= lead <= MOST_PICTURE_LEAD_S:
        failures.append(f"{what}: back, the picture is {lead:.3f} s ahead of its sound")
    end_show(browser)
    return failures


def quick_end_row(browser, sink, how):
    """The show ended by Escape or End the show while frames come each 3.3 s."""
    what = f"{how} at 0.3 frames a second"
    start_show(browser, False, False)
    wait_running(browser, what)
    browser.execute(f"window.velqornFrameDelayMs = {SLOW_FRAME_MS};")
    # The slowed pace has taken hold once a frame comes after the delay was set.
    frames = browser.execute("return Module._webFramesPresented();")
    browser.wait_for(f"Module._webFramesPresented() > {frames}", timeout=30)
    if how == "Escape":
        browser.press_key(ESCAPE_KEY)
    else:
        browser.click("#canvas")  # a tap shows the close button
        browser.wait_for("!document.getElementById('controls').hidden", timeout=10)
        browser.click("#close")
    browser.wait_for("document.body.dataset.show === 'ended' && window.velqornAsked.showAfterEvent", timeout=30)
    asked = browser.execute("return window.velqornAsked;")
    ended_at = asked["endedAt"]
    frames_since = browser.execute("return Module._webFramesPresented();") - asked["frames"]
    browser.execute("window.velqornFrameDelayMs = 0;")
    print(f"{what}: the page was back {ended_at - asked['at']:.0f} ms after the {how}")
    if asked["showAfterEvent"] != "ended" or frames_since:
        return [f"{what}: the show was {asked['showAfterEvent']} after the event and ended "
                f"{ended_at - asked['at']:.0f} ms later, {frames_since} frames after it"]
    return []


def run(args, sink):
    failures = []
    with PageServer(args.page) as server, Browser(engine=args.engine) as browser:
        browser.page_url = server.url + "index.html"
        browser.run_before_pages(PRELOAD)
        for fullscreen in (True, False):
            for late in (False, True):
                failures += sound_and_fullscreen_row(browser, sink, fullscreen, late)
        failures += hidden_row(browser, sink)
        for how in ("Escape", "End the show"):
            failures += quick_end_row(browser, sink, how)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder")
    add_engine_argument(parser)
    args = parser.parse_args()
    missing = engine_missing(args.engine)
    if missing:
        print(f"SKIP: {args.engine}: {missing}")
        return SKIPPED
    try:
        sink = SinkRecording()
    except SinkUnavailable as reason:
        print(f"SKIP: {reason}")
        return SKIPPED
    with sink:
        failures = run(args, sink)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

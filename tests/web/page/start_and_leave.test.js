// Start's click and what the browser does on its own during a showing: the sound is started
// before fullscreen is asked, a Start that waits for the song takes fullscreen in the click and
// shows the wait on the stage, and fullscreen left by the browser (another tab, a minimised
// window) keeps the show and says so, while the visitor's Escape ends it.
import assert from "node:assert/strict";
import { test } from "node:test";
import { SONG, loadPage, programArrives, settle } from "./fake_page.js";

const names = (page) => page.calls.map(([name]) => name);

test("fullscreen left while the page was out of sight or focus is the browser's doing", async () => {
  await loadPage();  // the page's modules read the browser's globals as they load
  const { fullscreenLeftBy } = await import("../../../src/platform/web/page/away.js");
  const cases = [
    ["in sight and focus all along: Escape", { hidden: false, focused: true, awayMeanwhile: false }, "visitor"],
    ["hidden now (Firefox, another tab)", { hidden: true, focused: false, awayMeanwhile: true }, "browser"],
    ["back, but away meanwhile (Chromium tells on return)", { hidden: false, focused: true, awayMeanwhile: true },
     "browser"],
    ["another window has the focus", { hidden: false, focused: false, awayMeanwhile: false }, "browser"],
  ];
  for (const [what, page, who] of cases) assert.equal(fullscreenLeftBy(page), who, what);
});

// A page whose Start has been clicked with the song in, or with it still on its way (`late`: the
// song's answer, given by hand).
async function started(late, before = () => {}) {
  let songArrives;
  const song = late ? () => new Promise((arrive) => {
    songArrives = (response = new Response(SONG)) => arrive(response);
  }) : undefined;
  const page = await loadPage(late ? { answers: { "music.xm": song } } : {});
  await programArrives(page);
  before(page);
  page.$("start").click();
  await settle();
  return Object.assign(page, { songArrives });
}

test("Start makes the sound before it asks for fullscreen, whether the song is in or late", async () => {
  for (const late of [false, true]) {
    const page = await started(late);
    const calls = names(page);
    assert.ok(calls.indexOf("makeAudioContext") >= 0, `late ${late}: no audio context made in the click`);
    assert.ok(calls.indexOf("makeAudioContext") < calls.indexOf("requestFullscreen"),
              `late ${late}: fullscreen asked before the sound: ${calls}`);
    assert.equal(page.document.fullscreenElement, page.$("stage"), `late ${late}: not fullscreen`);
    if (!late) continue;
    assert.equal(page.$("waiting").hidden, false, "the wait is not shown on the stage");
    assert.match(page.$("waiting").textContent, /The show starts once its music is in/);
    assert.ok(!calls.includes("startShow"), "the show started before its song");
    page.songArrives();
    await settle();
    assert.ok(names(page).includes("startShow"), "the song came and the show did not start");
    assert.equal(page.$("waiting").hidden, true, "the wait is still shown");
    assert.equal(page.document.fullscreenElement, page.$("stage"), "the show left fullscreen as it started");
  }
});

test("a refused fullscreen is said, whether the song is in or late", async () => {
  for (const late of [false, true]) {
    const page = await started(late, (p) => { p.refuseFullscreen = true; });
    assert.equal(page.$("notice").hidden, false, `late ${late}`);
    assert.match(page.$("notice").textContent, /The browser refused fullscreen/, `late ${late}`);
  }
});

test("a song that fails while Start waits for it gives the page back with the failure's words", async () => {
  const page = await started(true);
  page.songArrives(new Response("", { status: 404 }));
  await settle();
  assert.equal(page.$("panel").hidden, false, "the stage is still up over the words");
  assert.equal(page.$("waiting").hidden, true);
  assert.match(page.$("message").textContent, /does not have the show's music/);
});

test("Escape ends the next showing after the browser left fullscreen in the last one", async () => {
  const page = await started(false);
  const [, awayToAnotherTab] = LEAVINGS.find(([how]) => how.includes("Chromium"));
  awayToAnotherTab(page);
  page.document.fullscreenElement = null;
  page.document.fire("fullscreenchange");
  await settle();
  assert.ok(!names(page).includes("endShow"), "the browser's leaving ended the show");
  page.program._webEndShow();
  page.$("start").click();
  await settle();
  page.document.fullscreenElement = null;  // Escape
  page.document.fire("fullscreenchange");
  await settle();
  assert.equal(names(page).filter((name) => name === "endShow").length, 2, "Escape did not end the next showing");
});

// Fullscreen goes the way `how` says: the visitor's Escape, or the browser's on its own.
const LEAVINGS = [
  ["Escape", (page) => {}, true],
  ["another tab (Firefox: fullscreen goes while hidden)", (page) => {
    page.document.hidden = true;
    page.document.focused = false;
    page.window.fire("blur");
    page.document.fire("visibilitychange");
  }, false],
  ["another tab (Firefox: fullscreen goes, then the page is hidden)", (page) => {
    page.document.focused = false;
  }, false, (page) => {
    page.document.hidden = true;
    page.document.fire("visibilitychange");
  }],
  ["another tab (Chromium: told once back)", (page) => {
    page.window.fire("blur");
    page.document.hidden = true;
    page.document.fire("visibilitychange");
    page.document.hidden = false;
    page.document.fire("visibilitychange");
  }, false],
];

test("fullscreen left by the visitor ends the show; left by the browser, the show plays on and says so", async () => {
  for (const [how, before, ends, after = () => {}] of LEAVINGS) {
    for (const late of [false, true]) {
      const page = await started(late);
      before(page);
      page.document.fullscreenElement = null;
      page.document.fire("fullscreenchange");
      after(page);
      if (page.document.hidden) page.time.advance(30000);  // away for a while: the words wait for the visitor
      page.document.hidden = false;
      page.document.fire("visibilitychange");
      await settle();
      const ended = late ? page.$("panel").hidden === false : names(page).includes("endShow");
      assert.equal(ended, ends, `${how}, song late ${late}`);
      if (ends) continue;
      assert.equal(page.$("notice").hidden, false, `${how}, song late ${late}: nothing said`);
      assert.match(page.$("notice").textContent, /The browser left fullscreen/, `${how}, song late ${late}`);
    }
  }
});

test("Escape while the show waits for its song gives the page back", async () => {
  const page = await started(true);
  page.window.fire("keydown", { key: "Escape" });
  await settle();
  assert.equal(page.$("panel").hidden, false);
  assert.equal(page.$("start").disabled, false);
  assert.equal(page.$("waiting").hidden, true);
  assert.equal(page.document.fullscreenElement, null);
  page.songArrives();
  await settle();
  assert.ok(!names(page).includes("startShow"), "the show started after its wait was given up");
});

// The show as a video where it cannot run live: what the page says of a slow show, and the offer
// for each browser that lacks what the show needs.
import assert from "node:assert/strict";
import { test } from "node:test";
import { loadPage, programArrives } from "./fake_page.js";
import { PACE } from "../../../src/platform/web/page/frame_rate_guard.js";
import { FOLLOWABLE_FPS, paceWords } from "../../../src/platform/web/page/video_offer.js";

const FLOOR = { width: 640, height: 360 };

test("a show the guard leaves slow is said to be, and one too slow to follow offers the video", () => {
  const cases = [
    ["smooth", PACE.slowFps, null],
    ["slow, still followable", FOLLOWABLE_FPS, { words: /runs at 12 frames a second/, offer: false }],
    ["too slow to follow", FOLLOWABLE_FPS - 0.5, { words: /only 12 frames a second, even at 640×360/, offer: true }],
    ["under one frame a second", 0.44, { words: /only 0\.4 frames a second/, offer: true }],
  ];
  for (const [what, fps, expected] of cases) {
    const said = paceWords(fps, FLOOR);
    if (!expected) { assert.equal(said, null, what); continue; }
    assert.match(said.words, expected.words, what);
    assert.equal(said.offer, expected.offer, what);
  }
});

test("a browser that cannot play the show live is offered its video, one that can is not", async () => {
  const cases = [
    ["all there", {}, false],
    ["no WebGL 2", { webgl: null }, true],
    ["no float render target", { webgl: { floatTarget: false, maxSide: 8192 } }, true],
    ["no Web Audio", { audio: false }, true],
  ];
  for (const [what, browser, offered] of cases) {
    const page = await loadPage(browser);
    await programArrives(page);
    assert.equal(page.$("videoOffer").hidden, !offered, what);
    assert.equal(page.$("start").disabled, offered, what);
    if (!offered) continue;
    page.$("watchVideo").click();
    assert.equal(page.$("showVideo").playing, true, `${what}: the offer's button does not play the video`);
    assert.equal(page.$("showVideo").hidden, false, `${what}: the player is not shown`);
    page.$("showVideo").fire("error");  // an address the player cannot play: its link remains
    assert.equal(page.$("showVideo").hidden, true, `${what}: a player that cannot play stays shown`);
  }
});

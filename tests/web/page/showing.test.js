// A showing from Start to its end: the frame-rate guard's reach, the touch controls, and the page
// given back for the next showing.
import assert from "node:assert/strict";
import { test } from "node:test";
import { loadPage, programArrives, settle } from "./fake_page.js";

const called = (page, name) => page.calls.filter(([call]) => call === name);

// A page whose show has started with `choose` applied to the dialog; its frames come at `fps`.
async function showing(options = {}, choose = () => {}) {
  const page = await loadPage({ width: 1280, height: 800, ...options });
  await programArrives(page);
  choose(page);
  page.$("start").click();
  await settle();
  return page;
}

// The show runs for `ms` at `fps` frames a second.
function run(page, ms, fps) {
  for (let at = 0; at < ms; at += 250) {
    page.frames += fps / 4;
    page.time.advance(250);
  }
}

// The window (and the screen) turned to width x height.
function turn(page, width, height) {
  Object.assign(globalThis, { innerWidth: width, innerHeight: height, screen: { width, height } });
  page.window.fire("resize");
}

function end(page) {
  page.program._webEndShow();
}

test("the guard draws a slow fitted show smaller; a size chosen from the list is kept", async () => {
  const cases = [
    ["fitted and slow", "fit", 8, true],
    ["fitted and smooth", "fit", 60, false],
    ["1920x1080 chosen, slow", "1920x1080", 8, false],
  ];
  for (const [what, size, fps, smaller] of cases) {
    const choose = (p) => { p.$("size").selectedIndex = p.$("size").options.findIndex((o) => o.value === size); };
    const page = await showing({}, choose);
    run(page, 10000, fps);
    assert.equal(called(page, "redrawShowAt").length > 0, smaller, what);
    assert.equal(page.$("notice").hidden, !smaller, what);
  }
});

test("the guard starts afresh at each Start and stops when the show ends", async () => {
  const page = await showing();
  const firstSize = called(page, "startShow")[0].slice(1, 3);
  run(page, 8000, 8);
  const steps = called(page, "redrawShowAt").length;
  assert.ok(steps > 0, "the slow show was not drawn smaller");
  end(page);
  run(page, 30000, 8);
  assert.equal(called(page, "redrawShowAt").length, steps, "the guard went on after the show ended");
  assert.equal(page.$("notice").hidden, true, "a notice stayed after the show ended");
  page.$("start").click();
  await settle();
  assert.deepEqual(called(page, "startShow")[1].slice(1, 3), firstSize, "the next showing starts smaller");
});

test("Leave fullscreen on the touch controls leaves fullscreen and keeps the show", async () => {
  const page = await showing();
  assert.equal(page.document.fullscreenElement, page.$("stage"), "Start did not take fullscreen");
  page.$("stage").fire("pointerdown");
  assert.equal(page.$("controls").hidden, false, "a tap shows no controls");
  assert.equal(page.$("fullscreenToggle").textContent, "Leave fullscreen");
  page.$("fullscreenToggle").click();
  await settle();
  assert.equal(page.document.fullscreenElement, null);
  assert.equal(called(page, "endShow").length, 0, "the button ended the show");
  assert.equal(page.document.body.dataset.show, "running");
});

test("the close button ends the show and gives the page back", async () => {
  const page = await showing();
  page.$("stage").fire("pointerdown");
  page.$("close").click();
  await settle();
  assert.equal(called(page, "endShow").length, 1);
  assert.equal(page.$("panel").hidden, false);
  assert.equal(page.$("start").disabled, false);
  assert.equal(page.$("controls").hidden, true);
  assert.equal(page.document.body.dataset.show, "ended");
});

test("a showing's end gives Start the focus, and the next showing starts without the last one's notices", async () => {
  const page = await showing();
  run(page, 8000, 8);
  assert.equal(page.$("notice").hidden, false, "the slow show said nothing");
  end(page);
  assert.equal(page.document.activeElement, page.$("start"), "Start does not have the focus");
  page.$("start").click();
  await settle();
  assert.equal(page.$("notice").hidden, true, "the last showing's notice is still up");
  assert.equal(page.$("message").textContent, "");
});

test("a phone turned during the show refits the picture as a Start in its new shape would", async () => {
  const UPRIGHT = [390, 844];
  const SIDEWAYS = [844, 390];
  const picture = (page) => [page.$("canvas").style.width, page.$("canvas").style.height,
                             page.$("stage").classList.contains("cropped"), page.$("aspect").selectedIndex];
  for (const [from, to] of [[UPRIGHT, SIDEWAYS], [SIDEWAYS, UPRIGHT]]) {
    const started = await showing({ width: to[0], height: to[1] });
    const page = await showing({ width: from[0], height: from[1] });
    turn(page, ...to);
    assert.deepEqual(picture(page), picture(started), `${from} turned to ${to}`);
    assert.deepEqual(called(page, "reshapeShow").at(-1), ["reshapeShow", page.$("aspect").selectedIndex]);
  }
});

test("an aspect the visitor picked stays when the phone turns", async () => {
  const page = await showing({ width: 390, height: 844 }, (p) => { p.$("aspect").fire("change"); });
  turn(page, 844, 390);
  assert.equal(page.$("aspect").selectedIndex, 0);
  assert.equal(called(page, "reshapeShow").length, 0);
});
test("a fitted show the guard cannot make fast enough says its rate; too slow to follow, it offers the video",
  async () => {
    const cases = [
      ["smooth", 60, null, false],
      ["slow at the floor", 15, /runs at 15 frames a second/, false],
      ["too slow at the floor", 8, /only 8 frames a second, even at 608×379/, true],
    ];
    for (const [what, fps, words, offered] of cases) {
      const page = await showing();
      run(page, 30000, fps);
      const said = offered ? page.$("slowWords").textContent : page.$("notice").textContent;
      if (words) assert.match(said, words, what);
      assert.equal(page.$("slowOffer").hidden, !offered, what);
      if (offered) assert.equal(page.$("notice").hidden, true, `${what}: the notice lies under the offer`);
      if (!offered) continue;
      page.$("slowWatch").click();
      await settle();
      assert.equal(called(page, "endShow").length, 1, `${what}: the offer's button did not end the show`);
      assert.equal(page.$("videoOffer").hidden, false, `${what}: the page does not offer the video`);
      assert.equal(page.$("showVideo").playing, true, `${what}: the video does not play`);
      assert.match(page.$("message").textContent, words, `${what}: the page does not say why`);
      page.$("start").click();
      await settle();
      assert.equal(page.$("videoOffer").hidden, true, `${what}: the next showing keeps the offer`);
      assert.equal(page.$("showVideo").playing, false, `${what}: the video plays on beside the show`);
    }
  });

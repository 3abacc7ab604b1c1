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
    if (!smaller) continue;
    // Each step draws fewer pixels than the last, and the notice names what the program was given.
    const sizes = [called(page, "startShow")[0], ...called(page, "redrawShowAt")].map(([, w, h]) => w * h);
    sizes.slice(1).forEach((pixels, i) => assert.ok(pixels < sizes[i], `${what}: step ${i + 1} is no smaller`));
    const [, width, height] = called(page, "redrawShowAt").at(-1);
    assert.match(page.$("notice").textContent, new RegExp(`Drawn at ${width}×${height} `), what);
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

test("each ended showing lets its WebGL context go", async () => {
  const page = await showing();
  const probes = page.contextsLost;  // the page's own WebGL probe lets its context go too
  for (let showings = 1; showings <= 3; ++showings) {
    end(page);
    assert.equal(page.contextsLost - probes, showings, `after showing ${showings}`);
    page.$("start").click();
    await settle();
  }
});

test("without fullscreen in the browser (an iPhone) a tap offers no fullscreen button", async () => {
  const page = await showing();
  page.document.fullscreenEnabled = false;
  page.$("stage").fire("pointerdown");
  assert.equal(page.$("controls").hidden, false);
  assert.equal(page.$("fullscreenToggle").hidden, true);
});

test("a show that cannot start gives the page back, says why and offers the video", async () => {
  const cases = [
    ["no WebGL 2 context", 1, /could not start WebGL 2/],
    ["no Web Audio", 2, /offers no Web Audio/],
  ];
  for (const [what, result, words] of cases) {
    const page = await showing({}, (p) => { p.startResult = result; });
    assert.equal(page.$("panel").hidden, false, `${what}: the page is not back`);
    assert.equal(page.$("stage").classList.contains("showing"), false, `${what}: the stage is still up`);
    assert.match(page.$("message").textContent, words, what);
    assert.equal(page.$("videoOffer").hidden, false, `${what}: no video offered`);
    assert.equal(page.document.body.dataset.show, "failed", what);
  }
});

test("the window changing during the show redraws a fitted show, never a size chosen from the list", async () => {
  const cases = [
    ["fitted", "fit", ["resizeShow", 1000, 624]],
    ["1920x1080 chosen", "1920x1080", undefined],
  ];
  for (const [what, size, resized] of cases) {
    const choose = (p) => { p.$("size").selectedIndex = p.$("size").options.findIndex((o) => o.value === size); };
    const page = await showing({}, choose);
    turn(page, 1000, 800);
    assert.deepEqual(called(page, "resizeShow").at(-1), resized, what);
  }
});

test("an aspect the visitor picked is shown whole on a wider window, not cropped", async () => {
  const pick = (p) => { p.$("aspect").selectedIndex = 1; p.$("aspect").fire("change"); };
  const page = await showing({ width: 2560, height: 800 }, pick);
  assert.equal(page.$("stage").classList.contains("cropped"), false);
  assert.deepEqual([page.$("canvas").style.width, page.$("canvas").style.height], ["1280px", "800px"]);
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
      const steps = called(page, "redrawShowAt").map(([, w, h]) => `${w}x${h}`);
      assert.equal(new Set(steps).size, steps.length, `${what}: drawn at the same size again: ${steps}`);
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

test("a show too slow to follow, ended by Escape, offers its video on the page and says why", async () => {
  const page = await showing();
  run(page, 30000, 8);
  end(page);
  assert.equal(page.$("videoOffer").hidden, false, "the page does not offer the video");
  assert.match(page.$("message").textContent, /too few to follow/);
  page.$("start").click();
  await settle();
  run(page, 30000, 60);
  end(page);
  assert.equal(page.$("message").textContent, "", "a smooth next showing ends with the last one's words");
  assert.equal(page.$("videoOffer").hidden, true, "a smooth next showing ends offering the video");
});

test("a lost WebGL context ends the show and says so; the next showing's end says nothing", async () => {
  const page = await showing();
  page.$("canvas").fire("webglcontextlost");
  assert.equal(called(page, "endShow").length, 1, "the show goes on with its picture lost");
  assert.match(page.$("message").textContent, /The picture was lost/);
  page.$("start").click();
  await settle();
  end(page);
  assert.equal(page.$("message").textContent, "", "an ordinary end repeats the lost picture's words");
});

// The page while it loads: the loading line until Start is usable, the worker's WebGL answer, and
// the aspect following the window until Start.
import assert from "node:assert/strict";
import { test } from "node:test";
import { SONG, loadPage, programArrives, settle } from "./fake_page.js";

// An answer the test completes by hand: `answer.resolve(response)`.
function later() {
  let resolve;
  const promise = new Promise((done) => { resolve = done; });
  return Object.assign(() => promise, { resolve });
}

test("the loading line stays up until the song is in and Start is usable, in either order", async () => {
  for (const songFirst of [true, false]) {
    const song = later();
    const page = await loadPage({ answers: { "music.xm": song } });
    if (songFirst) { song.resolve(new Response(SONG)); await settle(); }
    await programArrives(page);
    assert.equal(page.$("loading").hidden, songFirst, `song first: ${songFirst}: the loading line before the song`);
    if (!songFirst) { song.resolve(new Response(SONG)); await settle(); }
    assert.equal(page.$("loading").hidden, true, `song first: ${songFirst}: the loading line is left up`);
    assert.equal(page.$("start").disabled, false, `song first: ${songFirst}: Start is not offered`);
  }
});

test("until Start is usable the loading line says what is left; after a failure it shows no more", async () => {
  const probe = later();
  const page = await loadPage({ worker: probe() });
  await programArrives(page);
  assert.equal(page.$("start").disabled, true);
  assert.equal(page.$("loading").hidden, false, "the loading line went before Start is usable");
  assert.match(page.$("loadingText").textContent, /ready/);
  probe.resolve({ floatTarget: true, maxSide: 4096 });
  await settle();
  assert.equal(page.$("start").disabled, false);
  assert.equal(page.$("loading").hidden, true);
});

test("a worker that never answers leaves the decision to the page's own check, in time", async () => {
  const page = await loadPage({ worker: later()() });
  await programArrives(page);
  assert.equal(page.$("start").disabled, true, "Start before any answer");
  page.time.advance(10000);
  await settle();
  assert.equal(page.$("start").disabled, false, "Start never offered while the worker is silent");
});

// An answer whose Content-Length says `length`.
const sized = (body, length) => new Response(body, { headers: { "Content-Length": String(length) } });

test("the progress bar shows a known length's share, and moves without one (gzipped)", async () => {
  const part = SONG.subarray(0, 10);
  const songBegun = (headers) => () => new Response(new ReadableStream({ start(c) { c.enqueue(part); } }), { headers });
  const cases = [
    ["a known length", { "Content-Length": String(2 * part.length) }, 0.5, /50%/],
    ["gzipped", { "Content-Length": "5", "Content-Encoding": "gzip" }, undefined, /Loading the music… 0 kB/],
  ];
  for (const [what, headers, value, words] of cases) {
    // The program's download, of known length, has filled the bar before the song's begins.
    const program = () => sized(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), 8);
    const page = await loadPage({ answers: { "velqorn-bbq.wasm": program, "music.xm": songBegun(headers) } });
    await programArrives(page);
    assert.equal(page.$("progress").value, value, what);
    assert.match(page.$("loadingText").textContent, words, what);
  }
});

test("a failure stops every download's progress and says what failed", async () => {
  const refused = { answers: { "music.xm": () => new Response("", { status: 404 }) } };
  const cases = [
    // what, the browser, the program's script missing, the words, Retry offered
    ["the program's script missing", {}, true, /program could not be downloaded/, true],
    ["the song refused", refused, false, /does not have the show's music/, true],
    ["the song whole but damaged", { answers: { "music.xm": () => sized("not a song at all", 17) } }, false,
      /music arrived damaged/, true],
    ["no WebGL 2", { worker: null, webgl: null }, false, /no WebGL 2/, false],
  ];
  for (const [what, browser, scriptMissing, words, retry] of cases) {
    const page = await loadPage(browser);
    if (scriptMissing) {
      page.script.onerror();
      await settle();  // the program never runs
    } else {
      await programArrives(page);
    }
    assert.equal(page.$("loading").hidden, true, `${what}: the loading line is still up`);
    assert.match(page.$("message").textContent, words, what);
    assert.equal(page.$("retry").hidden, !retry, what);
    assert.equal(page.$("start").disabled, true, what);
  }
});

test("the worker's WebGL answer is used: no context on the page's thread before Start", async () => {
  const page = await loadPage({ worker: { floatTarget: true, maxSide: 4096 } });
  await programArrives(page);
  assert.equal(page.contextsOnPage.length, 0, "the page made a WebGL context of its own while loading");
  page.$("start").click();
  const started = page.calls.find(([name]) => name === "startShow");
  assert.ok(started, page.$("message").textContent);
  assert.equal(started.at(-1), 4096, "the GPU's largest side is not handed to the program");
});

test("without a worker's answer the page probes, and hands the program its GPU's largest side", async () => {
  const page = await loadPage({ webgl: { floatTarget: true, maxSide: 2048 } });
  await programArrives(page);
  page.$("start").click();
  assert.equal(page.calls.find(([name]) => name === "startShow")?.at(-1), 2048);
});

test("page.js, written from the modules as one script, runs as they do", async () => {
  const page = await loadPage({ webgl: { floatTarget: true, maxSide: 2048 }, bundled: true });
  await programArrives(page);
  page.$("start").click();
  assert.equal(page.calls.find(([name]) => name === "startShow")?.at(-1), 2048);
});

test("the aspect follows the window until the visitor picks one", async () => {
  const page = await loadPage({ width: 1280, height: 800 });
  await programArrives(page);
  const aspect = page.$("aspect");
  assert.equal(aspect.selectedIndex, 1, "a wide window");
  const resize = (width, height) => {
    Object.assign(globalThis, { innerWidth: width, innerHeight: height });
    page.window.fire("resize");
  };
  resize(390, 844);
  assert.equal(aspect.selectedIndex, 0, "the window turned upright before Start");
  aspect.selectedIndex = 1;
  aspect.fire("change");
  resize(400, 800);
  assert.equal(aspect.selectedIndex, 1, "the visitor's aspect is kept");
});

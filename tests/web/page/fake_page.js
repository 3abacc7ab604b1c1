// A stand-in for the browser around the page's modules, enough to load main.js under node: the
// page's elements by id, a window of a given size, fullscreen, a clock and timers the test moves
// by hand, the downloads' answers, and a program whose calls are recorded.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { register } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { runInThisContext } from "node:vm";

register("./fresh_modules.js", import.meta.url);
let pagesLoaded = 0;

const IDS = ["message", "progress", "loading", "loadingText", "start", "retry", "visit", "size", "aspect", "samples",
             "fullscreen", "showText", "panel", "stage", "canvas", "controls", "fullscreenToggle", "close",
             "notice", "videoOffer", "watchVideo", "showVideo", "slowOffer", "slowWords", "slowWatch",
             "waiting"];

class Listeners {
  constructor() { this.listeners = {}; }
  addEventListener(type, listener) { (this.listeners[type] ||= []).push(listener); }
  removeEventListener(type, listener) { this.listeners[type] = (this.listeners[type] || []).filter((l) => l !== listener); }
  dispatchEvent(event) { for (const listener of this.listeners[event.type] || []) listener(event); }
  fire(type, fields = {}) { this.dispatchEvent({ type: type, target: this, ...fields }); }
}

class FakeElement extends Listeners {
  constructor(page, id) {
    super();
    Object.assign(this, { page: page, id: id, hidden: false, disabled: false, textContent: "", checked: false,
                          style: {}, dataset: {}, classes: new Set(), options: [], selectedIndex: -1 });
    this.classList = {
      add: (name) => this.classes.add(name),
      remove: (name) => this.classes.delete(name),
      contains: (name) => this.classes.has(name),
      toggle: (name, on) => (on ? this.classes.add(name) : this.classes.delete(name)),
    };
  }

  get value() { return this.id === "progress" ? this.progress : this.options[this.selectedIndex]?.value; }
  set value(value) { this.progress = value; }
  removeAttribute(name) { if (name === "value") delete this.progress; }
  add(option) { this.options.push(option); if (this.selectedIndex < 0) this.selectedIndex = 0; }
  contains(element) { return element === this; }
  click() { this.fire("click"); }
  focus() { this.page.document.activeElement = this; }
  play() { this.playing = true; return Promise.resolve(); }
  pause() { this.playing = false; }

  cloneNode() {
    const copy = new FakeElement(this.page, this.id);
    Object.assign(copy.style, this.style);
    return copy;
  }

  replaceWith(element) { this.page.elements[this.id] = element; }

  getContext(kind) {
    if (kind !== "webgl2" || !this.page.webgl) return null;
    this.page.contextsOnPage.push(this);
    this.context ||= this.page.fakeContext();
    return this.context;
  }

  requestFullscreen() {
    this.page.calls.push(["requestFullscreen"]);
    if (this.page.refuseFullscreen) return Promise.reject(new Error("refused"));
    this.page.document.fullscreenElement = this;
    return Promise.resolve().then(() => this.page.document.fire("fullscreenchange"));
  }
}

// Timers and a clock that move only when the test says.
class FakeTime {
  constructor() { Object.assign(this, { now: 0, next: 1, timers: new Map() }); }
  set(callback, ms, repeat) {
    this.timers.set(this.next, { at: this.now + ms, ms, callback, repeat });
    return this.next++;
  }
  clear(id) { this.timers.delete(id); }

  advance(ms) {
    const end = this.now + ms;
    for (;;) {
      const due = [...this.timers].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      const [id, timer] = due;
      this.now = timer.at;
      if (timer.repeat) timer.at += Math.max(1, timer.ms); else this.timers.delete(id);
      timer.callback();
    }
    this.now = end;
  }
}

// The program's exports as the page calls them, each call recorded.
function fakeProgram(page) {
  const calls = (page.calls = []);
  const record = (name, result) => (...args) => { calls.push([name, ...args]); return result(...args); };
  return {
    _webNearestAspect: record("nearestAspect", (width, height) => (width > height ? 1 : 0)),
    _webStartShow: record("startShow", () => page.startResult),
    _webEndShow: record("endShow", () => page.window.Module.velqornPage.showEnded()),
    _webResizeShow: record("resizeShow", () => undefined),
    _webReshapeShow: record("reshapeShow", () => undefined),
    _webRedrawShowAt: record("redrawShowAt", () => undefined),
    _webMakeAudioContextNow: record("makeAudioContext", () => undefined),
    _webFramesPresented: () => page.frames,
  };
}

// The program's options as it offers them: the show is 16:10, the list has 5:4 and 16:10.
export const OFFER = {
  sizes: [{ text: "640×360", width: 640, height: 360 }, { text: "1920×1080", width: 1920, height: 1080 }],
  aspects: [{ text: "5:4", value: 81920 }, { text: "16:10", value: 104858 }],
  samples: ["No", "2x", "4x"],
  showAspect: 1.6,
  floatTargets: ["EXT_color_buffer_float"],
  address: "https://example.org/",
};

export const SONG = new TextEncoder().encode("Extended Module: a song");
const EMPTY_PROGRAM = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);

// Sets up the browser as `options` say ({ width, height, density, webgl: {floatTarget, maxSide} or
// null, worker: what a worker's probe answers (undefined: no worker can), answers: {file: Response
// or a function giving one}, bundled: page.js as built in place of the modules}), loads the page's
// script and returns the page: its elements, program and time.
export async function loadPage(options = {}) {
  const time = new FakeTime();
  const page = {
    elements: {}, contextsOnPage: [], contextsLost: 0, frames: 0, startResult: 0, refuseFullscreen: false, time: time,
    webgl: "webgl" in options ? options.webgl : { floatTarget: true, maxSide: 8192 },
    fakeContext: () => ({
      lost: false,
      isContextLost() { return this.lost; },
      getExtension: (name) => {
        if (name === "WEBGL_lose_context") return { loseContext: () => { page.contextsLost += 1; } };
        return page.webgl.floatTarget ? name : null;
      },
      MAX_TEXTURE_SIZE: "texture", MAX_RENDERBUFFER_SIZE: "renderbuffer", MAX_VIEWPORT_DIMS: "viewport",
      getParameter: (name) => (name === "viewport" ? [page.webgl.maxSide, page.webgl.maxSide] : page.webgl.maxSide),
    }),
  };
  page.$ = (id) => page.elements[id];
  for (const id of IDS) page.elements[id] = new FakeElement(page, id);
  page.elements.size.add({ text: "the window", value: "fit" });
  page.elements.fullscreen.checked = true;
  page.elements.showText.checked = true;
  page.elements.start.disabled = true;
  page.elements.retry.hidden = true;
  page.elements.controls.hidden = true;
  page.elements.notice.hidden = true;
  for (const id of ["videoOffer", "showVideo", "slowOffer", "waiting"]) page.elements[id].hidden = true;

  const document = new Listeners();
  Object.assign(document, {
    fullscreenElement: null, fullscreenEnabled: true, hidden: false, focused: true,
    hasFocus: () => document.focused,
    getElementById: (id) => page.elements[id],
    createElement: (tag) => new FakeElement(page, tag),
    body: { dataset: {}, appendChild: (element) => { page.script = element; } },
    documentElement: { dataset: {}, classList: new FakeElement(page, "html").classList },
    exitFullscreen() {
      document.fullscreenElement = null;
      return Promise.resolve().then(() => document.fire("fullscreenchange"));
    },
  });
  page.document = document;

  const window = new Listeners();
  page.window = window;
  const answers = { "music.xm": () => new Response(SONG), ...options.answers };
  const answer = (file) => Promise.resolve(typeof answers[file] === "function" ? answers[file]() : answers[file]);
  Object.assign(globalThis, {
    window: globalThis, document: document, location: { search: options.search || "" },
    innerWidth: options.width || 1280, innerHeight: options.height || 800, devicePixelRatio: options.density || 1,
    screen: { width: options.width || 1280, height: options.height || 800 },
    addEventListener: window.addEventListener.bind(window), dispatchEvent: window.dispatchEvent.bind(window),
    Option: class { constructor(text, value) { Object.assign(this, { text, value }); } },
    AudioContext: "audio" in options && !options.audio ? undefined : class {},
    fetch: (file) => answer(file),
    velqornWasm: answer("velqorn-bbq.wasm").then((response) => response || new Response(EMPTY_PROGRAM)),
    setTimeout: (callback, ms) => time.set(callback, ms || 0, false),
    setInterval: (callback, ms) => time.set(callback, ms || 0, true),
    clearTimeout: (id) => time.clear(id),
    clearInterval: (id) => time.clear(id),
  });
  Object.defineProperty(globalThis, "performance", {
    configurable: true, value: { now: () => time.now, mark: () => {} },
  });
  delete globalThis.OffscreenCanvas;
  delete globalThis.Worker;
  if ("worker" in options) installWorker(options.worker);
  if (options.bundled) runInThisContext(bundledScript());
  else await import("../../../src/platform/web/page/main.js?page=" + ++pagesLoaded);
  page.program = Object.assign(globalThis.Module, fakeProgram(page));
  page.window.Module = globalThis.Module;
  return page;
}

// page.js as the build writes it from the modules (bundle.mjs).
function bundledScript() {
  const source = fileURLToPath(new URL("../../../src/platform/web/page/", import.meta.url));
  const script = join(mkdtempSync(join(tmpdir(), "velqorn-page-")), "page.js");
  execFileSync(process.execPath, [join(source, "bundle.mjs"), source, script]);
  return readFileSync(script, "utf8");
}

// A worker whose WebGL probe answers `found` (or what the promise `found` gives, when it does).
function installWorker(found) {
  globalThis.OffscreenCanvas = class {};
  globalThis.Worker = class {
    postMessage() { Promise.resolve(found).then((data) => this.onmessage({ data: data })); }
    terminate() {}
  };
}

// Lets the page's promises settle (the downloads, the probes).
export async function settle() {
  for (let i = 0; i < 20; ++i) await new Promise((done) => setImmediate(done));
}

// The program arrives and offers its choices; resolves once the page has offered Start.
export async function programArrives(page, offer = OFFER) {
  await settle();
  page.program.velqornPage.offer(structuredClone(offer));
  await settle();
}

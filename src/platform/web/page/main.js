// The page around the show: loads the program with progress and plain words for every way loading
// can fail, offers the dialog's choices, starts the show and takes the page back when it ends (so
// Start plays it again), and draws stills for the tests (?t=...). This module wires the parts to
// the page and to the program's Module.
import { watchAway } from "./away.js";
import { fillDialog, followWindowShape, wireDialog } from "./dialog.js";
import { $, say } from "./dom.js";
import { loadFailed, loadProgram, loadingDone, stopLoadingLine } from "./loading.js";
import { fullscreenChanged, leaveStage, relayout, showEnded, start, stopWaiting, useProgram } from "./showing.js";
import { state } from "./state.js";
import { drawStill, stillDrawn, stillFailed } from "./stills.js";
import { wireTouchControls } from "./touch_controls.js";
import { offerVideo, wireVideoOffer } from "./video_offer.js";
import { browserProblem, hasWebAudio, probeWebGL, probeWebGLInWorker, webGLOf } from "./webgl_probe.js";

const failed = (text) => {
  stopWaiting();
  loadFailed(text, stillFailed);
};

// What this browser lacks for the show, or ""; `workerAnswer`: the worker probe's, if any. A still
// needs no sound.
function browserCheck(floatTargets, workerAnswer, needsSound = true) {
  state.webgl = webGLOf(workerAnswer, () => probeWebGL(document.createElement("canvas"), floatTargets));
  return browserProblem(state.webgl, floatTargets, !needsSound || hasWebAudio());
}

function offerStart(workerAnswer) {
  if (state.loadBroken) return;
  const problem = browserCheck(state.offered.floatTargets, workerAnswer);
  state.startOffered = true;
  if (problem) {
    stopLoadingLine();
    say(problem);
    offerVideo();
    return;
  }
  $("start").disabled = false;
  $("start").addEventListener("click", start);
  performance.mark("velqorn-start-usable");  // for bench/web_load.py
  loadingDone();
}

// What the program calls.
const page = {
  offer(options) {
    state.offered = options;
    $("visit").href = options.address;
    if (state.stillMode) {
      state.songArrival.then(() => drawStill(Module, browserCheck(options.floatTargets, null, false)));
      return;
    }
    fillDialog(options);
    followWindowShape(Module._webNearestAspect);
    probeWebGLInWorker(options.floatTargets).then(offerStart);
  },
  showMessage(caption, text) { say(caption + ": " + text); },
  showEnded: showEnded,
  stillDrawn: () => stillDrawn(Module),
};

const Module = {
  velqornPage: page,
  canvas: $("canvas"),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onAbort: (what) => {
    if (state.running) { state.running = false; leaveStage(); }  // the message is on the page, not the stage
    failed("The show's program stopped (" + what + ").");
  },
};
window.Module = Module;
useProgram(Module);

$("retry").addEventListener("click", () => location.reload());
wireDialog();
wireTouchControls(() => Module._webEndShow());
wireVideoOffer(() => { if (state.running) Module._webEndShow(); });
// Escape in fullscreen is the browser's: it leaves fullscreen, and that ends the show, as Escape
// does; the browser leaving it on its own does not. Out of fullscreen, Escape reaches the program
// (the show) or the page (the wait for the song).
document.addEventListener("fullscreenchange", fullscreenChanged);
watchAway();
addEventListener("keydown", (event) => { if (event.key === "Escape") stopWaiting(); });
addEventListener("resize", relayout);
addEventListener("pagehide", () => { if (state.running) Module._webEndShow(); });
if (state.stillMode) document.documentElement.classList.add("still");
loadProgram(Module, window.velqornWasm, failed);

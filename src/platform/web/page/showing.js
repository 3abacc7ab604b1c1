// A showing from Start to its end: the canvas and its layout, the frame-rate guard, and the page
// given back as it was, so that Start plays it again.
import { $, say } from "./dom.js";
import { chosen, followWindowShape } from "./dialog.js";
import { FrameRateGuard, smallerScale } from "./frame_rate_guard.js";
import { layoutCanvas } from "./stage.js";
import { MUSIC, showProgress } from "./loading.js";
import { state } from "./state.js";
import { canFullscreen, enterFullscreen, hideControls } from "./touch_controls.js";
import { offerVideo, offerVideoOnStage, paceWords, withdrawVideo } from "./video_offer.js";
import { LEFT_FULLSCREEN, REFUSED_FULLSCREEN, whoLeftFullscreen } from "./away.js";
import { browserProblem, hasWebAudio } from "./webgl_probe.js";

const AGAIN = " Press Start to watch it again.";
let program = null;  // the program's Module
const guard = new FrameRateGuard(() => program._webFramesPresented(), drawSmaller, paceSettled);

export function useProgram(module) { program = module; }

// Each showing draws on a new canvas: a canvas keeps its WebGL context for good, and a lost one
// stays lost.
function freshCanvas() {
  const old = $("canvas");
  const canvas = old.cloneNode(false);
  old.replaceWith(canvas);
  canvas.addEventListener("webglcontextlost", onContextLost);
  program.canvas = canvas;
}

function onContextLost() {
  if (!state.running) return;
  state.endWords = "The picture was lost: the browser took the graphics card back from the show." + AGAIN;
  program._webEndShow();
}

// Start pressed before the song is in: the stage says the show waits for it, and the show
// starts as soon as the song is in.
function waitForMusic() {
  state.waitingForMusic = true;
  $("start").disabled = true;
  $("waiting").hidden = false;
  showProgress(MUSIC);
  state.songArrival.then(() => {
    if (!state.waitingForMusic) return;
    state.waitingForMusic = false;
    $("waiting").hidden = true;
    startShow();
  }, () => {});  // a failed song is said by the loading's own handler
}

// The wait for the song given up (Escape, or its download failed): the page is back.
export function stopWaiting() {
  if (!state.waitingForMusic) return;
  state.waitingForMusic = false;
  $("waiting").hidden = true;
  leaveStage();
  $("start").disabled = false;
}

// Start's click. The sound is started first: WebKit lets one request per click start something,
// and a request for fullscreen made before it leaves the sound suspended for good. Fullscreen is
// asked in the click too, whether the show starts now or once its song is in.
export function start() {
  const problem = browserProblem(state.webgl, state.offered.floatTargets, hasWebAudio());
  if (problem) { say(problem); offerVideo(); return; }
  program._webMakeAudioContextNow();
  say("");
  hideNotice();  // the last showing's
  state.endWords = "";
  state.tooSlow = "";
  withdrawVideo();
  if (chosen().fullscreen && canFullscreen()) {
    enterFullscreen().then((went) => {
      if (!went && (state.running || state.waitingForMusic)) notice(REFUSED_FULLSCREEN);
    });
  }
  $("panel").hidden = true;
  $("stage").classList.add("showing");
  if (!state.songIn) { waitForMusic(); return; }
  startShow();
}

function startShow() {
  const choice = chosen();
  state.drawScale = 1;
  freshCanvas();
  const size = layoutCanvas(choice);
  const result = program._webStartShow(size.width, size.height, choice.fullscreen ? 1 : 0, choice.showText ? 1 : 0,
                                       choice.aspectIndex, choice.samplesIndex, state.webgl.maxSide);
  if (result === 0) {
    state.running = true;
    document.body.dataset.show = "running";
    if (choice.size === "fit") guard.watch();
    return;
  }
  leaveStage();
  $("start").disabled = true;
  if (!$("message").textContent) {
    say(result === 2 ? "This browser offers no Web Audio: the show cannot play its music."
                     : "The show could not start WebGL 2 on this page.");
  }
  offerVideo();
  document.body.dataset.show = "failed";
}

// Fullscreen came or went. Left by the visitor (Escape), it ends the show or the wait for its
// song; left by the browser on its own, the show plays on in the window and the page says so.
export function fullscreenChanged() {
  const went = state.wentFullscreen && !document.fullscreenElement;
  if (went && (state.running || state.waitingForMusic)) {
    state.wentFullscreen = false;
    if (whoLeftFullscreen() === "visitor") {
      if (state.running) program._webEndShow(); else stopWaiting();
      return;
    }
    notice(LEFT_FULLSCREEN);
  }
  relayout();
}

export function leaveStage() {
  state.wentFullscreen = false;
  guard.stop();
  $("slowOffer").hidden = true;
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  hideControls();
  $("stage").classList.remove("showing");
  $("panel").hidden = false;
}

// The window changed: the showing's picture refits it; before Start the aspect follows it.
export function relayout() {
  if (!state.running) {
    if (state.offered && !state.stillMode) followWindowShape(program._webNearestAspect);
    return;
  }
  followWindowShapeInShow();
  const choice = chosen();
  const size = layoutCanvas(choice);
  if (choice.size === "fit") program._webResizeShow(size.width, size.height);
}

// A window that turns during the show (a phone) takes the aspect a Start in it would have, while
// the visitor has picked none.
function followWindowShapeInShow() {
  const before = $("aspect").selectedIndex;
  followWindowShape(program._webNearestAspect);
  if ($("aspect").selectedIndex !== before) program._webReshapeShow($("aspect").selectedIndex);
}

// The guard's step: the show drawn smaller, unless it is at the floor.
function drawSmaller() {
  const full = state.drawScale;
  state.drawScale = 1;
  const size = layoutCanvas(chosen());
  state.drawScale = smallerScale(full, size.width * size.height);
  if (state.drawScale >= full) { state.drawScale = full; layoutCanvas(chosen()); return false; }
  const smaller = layoutCanvas(chosen());
  program._webRedrawShowAt(smaller.width, smaller.height);
  document.body.dataset.drawScale = state.drawScale.toFixed(3);
  notice(`Drawn at ${smaller.width}×${smaller.height} so that the show runs more smoothly on this device.`);
  return true;
}

// The guard has stopped: a show still slow is said to be, and one too slow to follow offers its
// video, on the stage and, once it ends, on the page.
function paceSettled(fps) {
  const said = paceWords(fps, layoutCanvas(chosen()));
  if (!said) return;
  if (!said.offer) { notice(said.words); return; }
  state.tooSlow = said.words;
  offerVideoOnStage(said.words);
}

// A notice over the picture, for a few seconds in sight: a page hidden meanwhile (another tab)
// keeps it until it is back.
const NOTICE_SHOWN_MS = 6000;
let noticeTimer = 0;

function notice(text) {
  $("notice").textContent = text;
  $("notice").hidden = false;
  hideNoticeOnceSeen();
}

function hideNoticeOnceSeen() {
  clearTimeout(noticeTimer);
  if (!document.hidden) noticeTimer = setTimeout(hideNotice, NOTICE_SHOWN_MS);
}

document.addEventListener("visibilitychange", () => { if (!$("notice").hidden) hideNoticeOnceSeen(); });

function hideNotice() {
  clearTimeout(noticeTimer);
  $("notice").hidden = true;
}

// The page as it was before Start, whatever ended the show.
export function showEnded() {
  state.running = false;
  const context = program.canvas.getContext("webgl2");
  leaveStage();
  // The ended show's context is given back now, not whenever the collector comes by.
  const loser = context && !context.isContextLost() && context.getExtension("WEBGL_lose_context");
  if (loser) loser.loseContext();
  $("start").disabled = false;
  $("start").focus();  // where a keyboard left it, for the next showing
  say(state.endWords || state.tooSlow);
  if (state.tooSlow) offerVideo();
  document.body.dataset.show = "ended";
}

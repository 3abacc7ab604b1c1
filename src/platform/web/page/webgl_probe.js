// What this browser can do for the show: WebGL 2 with a float render target and the largest side
// of a drawing buffer, and Web Audio; and the words for what it cannot.

// This browser's WebGL 2 as the show needs it, on `canvas`: null without WebGL 2, else whether it
// can render into the water's float texture and the largest side a drawing buffer may have. A
// worker runs it too, from its source: it uses nothing but its arguments.
export function probeWebGL(canvas, floatTargets) {
  const gl = canvas.getContext("webgl2");
  if (!gl) return null;
  const found = {
    floatTarget: floatTargets.some((name) => gl.getExtension(name)),
    maxSide: Math.min(gl.getParameter(gl.MAX_TEXTURE_SIZE), gl.getParameter(gl.MAX_RENDERBUFFER_SIZE),
                      ...gl.getParameter(gl.MAX_VIEWPORT_DIMS)),
  };
  const loser = gl.getExtension("WEBGL_lose_context");
  if (loser) loser.loseContext();
  return found;
}

// The same check in a worker on an OffscreenCanvas, so that making the first WebGL context (slow
// on a software renderer) does not hold up the page while it loads: what it found, or null where
// a worker has no WebGL 2 or gives no answer in time (the page's own check then decides: a worker
// stuck making its context would otherwise leave the visitor without Start and without words).
export const WORKER_PATIENCE_MS = 10000;

export function probeWebGLInWorker(floatTargets) {
  if (typeof OffscreenCanvas === "undefined" || typeof Worker === "undefined") return Promise.resolve(null);
  const source = `const probeWebGL = ${probeWebGL};
    onmessage = (event) => postMessage(probeWebGL(new OffscreenCanvas(1, 1), event.data));`;
  return new Promise((found) => {
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    const worker = new Worker(url);
    const answer = (what) => { clearTimeout(timer); worker.terminate(); URL.revokeObjectURL(url); found(what); };
    const timer = setTimeout(() => answer(null), WORKER_PATIENCE_MS);
    worker.onmessage = (event) => answer(event.data);
    worker.onerror = () => answer(null);
    worker.postMessage(floatTargets);
  }).catch(() => null);
}

// The WebGL this browser has: the worker's answer where it gave one, else the page's own probe
// (`probeOnPage`, called only then: a first context on the page's thread can stall it).
export function webGLOf(workerAnswer, probeOnPage) {
  return workerAnswer || probeOnPage();
}

// Why this browser cannot show the show, or "" when it can.
export function browserProblem(webgl, floatTargets, hasWebAudio) {
  if (!webgl) return "This browser cannot show the show: it offers no WebGL 2 (or it is switched off). A recent Firefox, Chrome, Edge or Safari can.";
  if (!webgl.floatTarget) {
    return "This browser's WebGL 2 lacks the extension " + floatTargets.join(" or ") +
           ", which the show needs to draw its water. Another browser or device may have it.";
  }
  if (!hasWebAudio) return "This browser offers no Web Audio: the show cannot play its music. A recent Firefox, Chrome, Edge or Safari can.";
  return "";
}

export const hasWebAudio = () => Boolean(window.AudioContext || window.webkitAudioContext);

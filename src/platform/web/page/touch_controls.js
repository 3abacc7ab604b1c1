// On a touch screen a tap on the picture shows a close button, and a fullscreen toggle where the
// browser has fullscreen; they go again after a few seconds.
import { $ } from "./dom.js";
import { state } from "./state.js";

// How long a tap shows the controls; a test on a slow machine may keep them for longer.
const CONTROLS_SHOWN_MS = window.velqornControlsShownMs || 4000;
let controlsTimer = 0;

export const canFullscreen = () => Boolean(document.fullscreenEnabled && $("stage").requestFullscreen);

export function hideControls() {
  clearTimeout(controlsTimer);
  $("controls").hidden = true;
}

function showControls() {
  $("fullscreenToggle").hidden = !canFullscreen();
  $("fullscreenToggle").textContent = document.fullscreenElement ? "Leave fullscreen" : "Fullscreen";
  $("controls").hidden = false;
  clearTimeout(controlsTimer);
  controlsTimer = setTimeout(hideControls, CONTROLS_SHOWN_MS);
}

// Enters fullscreen: resolves to whether the browser let the stage go fullscreen. A show that
// went fullscreen ends when its visitor leaves it (Escape), and plays on when the browser does.
export function enterFullscreen() {
  return $("stage").requestFullscreen().then(() => {
    state.wentFullscreen = true;
    state.awayInFullscreen = false;
    return true;
  }, () => false);
}

// `end()` ends the show.
export function wireTouchControls(end) {
  $("stage").addEventListener("pointerdown", (event) => {
    if (state.running && !$("controls").contains(event.target)) showControls();
  });
  $("close").addEventListener("click", () => { if (state.running) end(); });
  $("fullscreenToggle").addEventListener("click", () => {
    if (document.fullscreenElement) {
      state.wentFullscreen = false;  // leaving by this button keeps the show going
      document.exitFullscreen().catch(() => {});
    } else {
      enterFullscreen();
    }
    showControls();
  });
}

// What the browser does on its own while a show runs: another tab in front, a minimised window,
// fullscreen left without the visitor asking. The show plays on through them (its sound keeps its
// own clock, and the next frame is drawn for the moment heard), and the page says what the browser
// did (showing.js keeps the words up until they have been in sight for a while).
import { state } from "./state.js";

export const LEFT_FULLSCREEN = "The browser left fullscreen while the show was out of sight: it plays on here. " +
  "Escape ends it.";
export const REFUSED_FULLSCREEN = "The browser refused fullscreen, so the show plays in the window.";

// Who left fullscreen. In fullscreen the browser keeps Escape to itself and leaves fullscreen, so
// a page that has stayed in sight and in focus since it went fullscreen was left by its visitor;
// one that was hidden or lost the focus meanwhile (another tab, another window, a minimised one;
// Chromium tells of the leaving only once the tab is back) was left by the browser.
export function fullscreenLeftBy({ hidden, focused, awayMeanwhile }) {
  return hidden || !focused || awayMeanwhile ? "browser" : "visitor";
}

// The page going out of sight or out of focus counts against the fullscreen it is in.
export function watchAway() {
  const away = () => { if (state.wentFullscreen || document.fullscreenElement) state.awayInFullscreen = true; };
  document.addEventListener("visibilitychange", () => { if (document.hidden) away(); });
  addEventListener("blur", away);
}

// Who left the fullscreen that has just gone.
export function whoLeftFullscreen() {
  return fullscreenLeftBy({ hidden: document.hidden, focused: document.hasFocus(),
                            awayMeanwhile: state.awayInFullscreen });
}

// What the page's modules share: what the program offered, what this browser can do, and where
// the loading and the showing are.
export const state = {
  offered: null,          // the program's options (page.offer)
  webgl: null,            // what the WebGL probe found
  stillMode: new URLSearchParams(location.search).has("t"),
  songIn: false,
  waitingForMusic: false,  // Start was pressed before the song was in
  loadBroken: false,
  loadingStopped: false,   // a failure is said: the loading line shows no more
  startOffered: false,     // Start is usable, or the page has said why it cannot be
  songArrival: null,       // the song's download, once the program is in
  running: false,
  wentFullscreen: false,
  awayInFullscreen: false,  // the page was hidden or lost the focus since it went fullscreen
  endWords: "",
  aspectChosen: false,     // the visitor picked an aspect: it no longer follows the window
  drawScale: 1,            // the frame-rate guard's: a fit show's drawing buffer is its box times this
  tooSlow: "",             // the words for a showing too slow to follow, which offers the video
};

// The show as a video, offered where it cannot run live: a browser without what the show needs, or
// a device that draws it too slowly to follow even at the frame-rate guard's floor. The offer's
// button shows the page's player and starts it inside the click, so it plays with its sound.
import { $ } from "./dom.js";
import { PACE } from "./frame_rate_guard.js";

// Drawing on twos, as hand-drawn animation does, is the least that still reads as motion.
export const FOLLOWABLE_FPS = 12;

// A rate in words: tenths below one a second, whole frames above.
export const rateText = (fps) => (fps < 1 ? fps.toFixed(1) : String(Math.round(fps)));

// What the page says once the guard has stopped with the show drawn `size` at `fps`: nothing when
// it runs smoothly (the guard's own notice holds), the rate when it is slow, and the offer of the
// video when it is too slow to follow.
export function paceWords(fps, size) {
  if (fps >= PACE.slowFps) return null;
  const drawn = `${size.width}×${size.height}`;
  if (fps >= FOLLOWABLE_FPS) {
    return { words: `Drawn at ${drawn}, the show runs at ${rateText(fps)} frames a second on this device.`, offer: false };
  }
  return { words: `This device draws the show at only ${rateText(fps)} frames a second, even at ${drawn}: ` +
                  "too few to follow.", offer: true };
}

// The offer on the page beside Start (the player stays hidden until asked for).
export function offerVideo() { $("videoOffer").hidden = false; }

// The page as before the offer: for a new showing, which may run well.
export function withdrawVideo() {
  $("videoOffer").hidden = true;
  $("slowOffer").hidden = true;
  $("showVideo").pause();
  $("showVideo").hidden = true;
}

// The player shown and started, inside the visitor's click.
export function playVideo() {
  const video = $("showVideo");
  video.hidden = false;
  video.play().catch(() => {});  // refused or unplayable: its controls and the link remain
}

// During a showing too slow to follow: its words and a button on the stage, in place of the notice.
export function offerVideoOnStage(words) {
  $("notice").hidden = true;
  $("slowWords").textContent = words;
  $("slowOffer").hidden = false;
}

// `endShow()` ends a running show: the stage's button ends it and plays the video on the page.
export function wireVideoOffer(endShow) {
  $("watchVideo").addEventListener("click", playVideo);
  $("slowWatch").addEventListener("click", () => {
    offerVideo();
    playVideo();
    endShow();
  });
  // An address the player cannot play (a page, say): the link still opens it.
  $("showVideo").addEventListener("error", () => { $("showVideo").hidden = true; });
}

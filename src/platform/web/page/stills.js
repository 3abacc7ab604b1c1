// ?t=SECONDS[,SECONDS...][&size=WxH][&fps=N][&text=0]: the frame of each moment, as the capture
// draws it, alone on the page. Each drawn picture is kept in window.velqornStills as a PNG data URL.
import { $, say } from "./dom.js";

const query = new URLSearchParams(location.search);
const stills = { moments: [], drawn: 0 };

// Draws the first moment; `problem` is why this browser cannot, or "".
export function drawStill(module, problem) {
  const [width, height] = (query.get("size") || "1280x720").split("x").map(Number);
  stills.moments = query.get("t").split(",").map(Number).sort((a, b) => a - b);
  window.velqornStills = [];
  const canvas = $("canvas");
  canvas.style.width = width / devicePixelRatio + "px";
  canvas.style.height = height / devicePixelRatio + "px";
  problem = problem || (stills.moments.some((t) => !(t >= 0)) ? "t must be one or more times in seconds." : "");
  const result = problem ? 1 : module._webDrawStill(stills.moments[0], width, height, Number(query.get("fps") || 30),
                                                    query.get("text") === "0" ? 0 : 1);
  if (result !== 0) stillFailed(problem || "The still could not be drawn.");
}

// The program has drawn the current moment: it is kept, and the next is drawn.
export function stillDrawn(module) {
  window.velqornStills.push({ seconds: stills.moments[stills.drawn], png: $("canvas").toDataURL("image/png") });
  if (++stills.drawn < stills.moments.length) {
    if (module._webMoveStillTo(stills.moments[stills.drawn]) !== 0) stillFailed("The still could not be drawn.");
    return;
  }
  document.documentElement.dataset.still = "drawn";
}

export function stillFailed(text) {
  document.documentElement.classList.remove("still");
  $("stage").style.display = "none";
  say(text);
  document.documentElement.dataset.still = "failed";
}

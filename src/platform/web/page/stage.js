// The canvas placed on the stage for the choices, in the window or the fullscreen screen.
import { $ } from "./dom.js";
import { placement } from "./layout.js";
import { state } from "./state.js";

// Sets the canvas's box (and the stage's top crop) and gives the drawing buffer's size.
export function layoutCanvas(choice) {
  const area = document.fullscreenElement ? { width: screen.width, height: screen.height }
                                          : { width: innerWidth, height: innerHeight };
  const placed = placement(choice, area, { follows: !state.aspectChosen, showAspect: state.offered.showAspect,
                                          density: devicePixelRatio, scale: state.drawScale });
  $("stage").classList.toggle("cropped", placed.cropped);
  const canvas = $("canvas");
  canvas.style.width = placed.box.width + "px";
  canvas.style.height = placed.box.height + "px";
  return placed.drawing;
}

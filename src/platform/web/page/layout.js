// Where the picture goes and how many pixels it is drawn with. Pure: the page hands in the window.

// Denser screens are drawn at this density: sharper is hardly seen, and costs the square.
export const MAX_DENSITY = 2;

// While the aspect follows a window wider than the show's own shape, the picture fills the
// window's width and its top is cut off, by at most this much of its height: the message runs
// down to the picture's bottom edge, and its highest letters begin a quarter of the way down.
export const MAX_TOP_CROP = 0.25;

// The largest box of the given shape inside width x height.
export function fitBox(shape, width, height) {
  return width / height > shape ? { width: height * shape, height: height } : { width: width, height: width / shape };
}

// The canvas box in the area, and whether it is cropped at the top (the stage then aligns the
// canvas's bottom with its own and hides what overflows above). `follows`: the aspect still
// follows the window; `showAspect`: the show's own shape.
export function pictureBox(shape, area, follows, showAspect) {
  const fills = follows && Math.abs(shape - showAspect) < 0.001 && area.width / area.height > shape;
  if (!fills) return { ...fitBox(shape, area.width, area.height), cropped: false };
  const height = Math.min(area.width / shape, area.height / (1 - MAX_TOP_CROP));
  return { width: height * shape, height: height, cropped: height > area.height };
}

// The drawing buffer for a canvas box of whole CSS pixels: the size chosen from the list
// ("WxH"), or for "fit" the box's own pixels at `density` times the frame-rate guard's scale.
export function drawingSize(size, box, density, scale) {
  if (size !== "fit") {
    const [width, height] = size.split("x").map(Number);
    return { width: width, height: height };
  }
  const factor = Math.min(density, MAX_DENSITY) * scale;
  return { width: Math.max(1, Math.round(box.width * factor)), height: Math.max(1, Math.round(box.height * factor)) };
}

// The picture for the choices in `area`: the canvas's box in whole CSS pixels, whether its top is
// cropped, and its drawing buffer. `page`: { follows, showAspect, density, scale }.
export function placement(choice, area, page) {
  const exact = pictureBox(choice.shape, area, page.follows, page.showAspect);
  const box = { width: Math.floor(exact.width), height: Math.floor(exact.height) };
  return { box: box, cropped: exact.cropped, drawing: drawingSize(choice.size, box, page.density, page.scale) };
}

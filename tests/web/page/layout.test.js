// Where the picture goes on the page and how many pixels it is drawn with.
import assert from "node:assert/strict";
import { test } from "node:test";
import { placement } from "../../../src/platform/web/page/layout.js";

const SHOW = 1.6;  // the show's own shape (16:10)
const fit = (size = "fit") => ({ size: size, shape: SHOW });
const page = (over = {}) => ({ follows: true, showAspect: SHOW, density: 1, scale: 1, ...over });

test("the picture fills the window's width, its top cropped by at most a quarter", () => {
  const cases = [
    // what, choice, area, page, box, cropped
    ["a window of the show's shape is filled", fit(), [1280, 800], page(), [1280, 800], false],
    ["a taller window letterboxes", fit(), [800, 800], page(), [800, 500], false],
    ["a wider window is filled, the top cropped", fit(), [1600, 800], page(), [1600, 1000], true],
    ["a very wide window crops at most a quarter", fit(), [2560, 800], page(), [1706, 1066], true],
    ["a chosen aspect is fitted whole", fit(), [1600, 800], page({ follows: false }), [1280, 800], false],
    ["another listed shape is fitted whole", { size: "fit", shape: 16 / 9 }, [2560, 800], page(), [1422, 800], false],
  ];
  for (const [what, choice, [width, height], over, [boxWidth, boxHeight], cropped] of cases) {
    const placed = placement(choice, { width, height }, over);
    assert.deepEqual([placed.box.width, placed.box.height, placed.cropped], [boxWidth, boxHeight, cropped], what);
  }
});

test("the drawing buffer is the box at the screen's density, up to 2, or the size chosen", () => {
  const cases = [
    ["density 1", fit(), page(), [1280, 800]],
    ["density 1.5", fit(), page({ density: 1.5 }), [1920, 1200]],
    ["density 3 is drawn at 2", fit(), page({ density: 3 }), [2560, 1600]],
    ["the guard's scale", fit(), page({ scale: 0.8 }), [1024, 640]],
    ["a size from the list", fit("640x400"), page({ density: 2, scale: 0.8 }), [640, 400]],
  ];
  for (const [what, choice, over, [width, height]] of cases) {
    assert.deepEqual(placement(choice, { width: 1280, height: 800 }, over).drawing, { width, height }, what);
  }
});

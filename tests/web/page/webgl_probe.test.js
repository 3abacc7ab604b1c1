// What the page makes of this browser's WebGL: the worker's answer, and the words for what lacks.
import assert from "node:assert/strict";
import { test } from "node:test";
import { browserProblem, webGLOf } from "../../../src/platform/web/page/webgl_probe.js";

const FLOATS = ["EXT_color_buffer_float", "EXT_color_buffer_half_float"];

test("the worker's answer is used, and the page probes on its own thread only without one", () => {
  let probedOnPage = 0;
  const probe = () => { ++probedOnPage; return { floatTarget: true, maxSide: 8192 }; };
  assert.deepEqual(webGLOf({ floatTarget: true, maxSide: 2048 }, probe), { floatTarget: true, maxSide: 2048 });
  assert.equal(probedOnPage, 0, "a WebGL context was made on the page's thread beside the worker's answer");
  assert.deepEqual(webGLOf(null, probe), { floatTarget: true, maxSide: 8192 });
  assert.equal(probedOnPage, 1);
});

test("each thing the browser lacks is named", () => {
  const cases = [
    ["all there", { floatTarget: true, maxSide: 4096 }, true, ""],
    ["no WebGL 2", null, true, /no WebGL 2/],
    ["no float target", { floatTarget: false, maxSide: 4096 }, true,
      /EXT_color_buffer_float or EXT_color_buffer_half_float/],
    ["no Web Audio", { floatTarget: true, maxSide: 4096 }, false, /no Web Audio/],
  ];
  for (const [what, webgl, audio, words] of cases) {
    const problem = browserProblem(webgl, FLOATS, audio);
    if (words === "") assert.equal(problem, "", what);
    else assert.match(problem, words, what);
  }
});

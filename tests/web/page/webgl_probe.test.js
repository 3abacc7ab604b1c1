// What the page makes of this browser's WebGL: the worker's answer, and the words for what lacks.
import assert from "node:assert/strict";
import { test } from "node:test";
import { browserProblem, probeWebGL, webGLOf } from "../../../src/platform/web/page/webgl_probe.js";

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

// A canvas whose WebGL 2 has `extensions` and these limits; `lost` counts the contexts let go.
function canvasWith(extensions, limits) {
  const canvas = { lost: 0 };
  const gl = {
    MAX_TEXTURE_SIZE: "texture", MAX_RENDERBUFFER_SIZE: "renderbuffer", MAX_VIEWPORT_DIMS: "viewport",
    getParameter: (name) => limits[name],
    getExtension: (name) => (name === "WEBGL_lose_context" ? { loseContext: () => { canvas.lost += 1; } }
                                                          : extensions.includes(name) ? {} : null),
  };
  canvas.getContext = (kind) => (kind === "webgl2" ? gl : null);
  return canvas;
}

test("the probe finds either float target and the smallest of the GPU's side limits", () => {
  const limits = { texture: 8192, renderbuffer: 4096, viewport: [16384, 2048] };
  const cases = [
    ["full floats", ["EXT_color_buffer_float"], true],
    ["half floats only (many phones)", ["EXT_color_buffer_half_float"], true],
    ["neither", [], false],
  ];
  for (const [what, extensions, floatTarget] of cases) {
    const canvas = canvasWith(extensions, limits);
    assert.deepEqual(probeWebGL(canvas, FLOATS), { floatTarget, maxSide: 2048 }, what);
    assert.equal(canvas.lost, 1, `${what}: the probe's context is kept`);
  }
  assert.equal(probeWebGL({ getContext: () => null }, FLOATS), null, "no WebGL 2");
});

// The frame-rate guard: when it watches the show's pace and how far it draws it smaller.
import assert from "node:assert/strict";
import { test } from "node:test";
import { PACE, newWatch, paceVerdict, smallerScale } from "../../../src/platform/web/page/frame_rate_guard.js";

// A watch that began measuring at `startedAt` and last measured at `since` with `frames` presented.
const measuring = (startedAt, since, frames) => ({ ...newWatch(0), startedAt, since, frames });

test("the guard measures from the first frame, over its first seconds only", () => {
  const cases = [
    ["no frame yet", newWatch(5), 1000, 5, "wait"],
    ["the first frame", newWatch(5), 1000, 6, "begin"],
    ["too soon to tell", measuring(1000, 1000, 6), 1000 + PACE.measureMs - 1, 7, "wait"],
    ["slow", measuring(1000, 1000, 6), 1000 + PACE.measureMs, 6 + 30, "slower"],
    ["fast enough", measuring(1000, 1000, 6), 1000 + PACE.measureMs, 6 + 60, "stop"],
    ["slow after its first seconds", measuring(1000, 1000 + PACE.watchMs, 6), 1000 + PACE.watchMs + PACE.measureMs,
      7, "stop"],
  ];
  for (const [what, watch, now, frames, verdict] of cases) assert.equal(paceVerdict(watch, now, frames), verdict, what);
});

test("each step draws smaller, never below 640x360's pixels", () => {
  const fullHd = 1920 * 1080;
  const cases = [
    ["a first step", 1, fullHd, 0.8],
    ["a step to the floor", 0.4, fullHd, Math.sqrt(PACE.floorPixels / fullHd)],
    ["at the floor", Math.sqrt(PACE.floorPixels / fullHd), fullHd, Math.sqrt(PACE.floorPixels / fullHd)],
    ["a show smaller than the floor stays", 1, 320 * 200, 1],
  ];
  for (const [what, scale, pixels, next] of cases) assert.equal(smallerScale(scale, pixels), next, what);
});

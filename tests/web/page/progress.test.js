// What the loading line says of a download, with and without its length.
import assert from "node:assert/strict";
import { test } from "node:test";
import { downloadLength, downloadShare, progressText } from "../../../src/platform/web/page/progress.js";

const MUSIC = { loading: "Loading the music…" };

test("a download's length is its Content-Length unless the answer is compressed", () => {
  const cases = [
    ["plain", { "Content-Length": "2000000" }, 2000000],
    ["gzipped: the length is the compressed bytes'", { "Content-Length": "700000", "Content-Encoding": "gzip" }, 0],
    ["no length", {}, 0],
    ["a length that is no number", { "Content-Length": "lots" }, 0],
  ];
  for (const [what, headers, length] of cases) assert.equal(downloadLength(new Headers(headers)), length, what);
});

test("the loading line shows a share where the length is known, else the bytes", () => {
  const cases = [
    ["half of a known length", { loaded: 1000, total: 2000 }, false, "Loading the music… 50%", 0.5],
    ["more than the length said", { loaded: 3000, total: 2000 }, false, "Loading the music… 100%", 1],
    ["no length: the bytes so far", { loaded: 3200000, total: 0 }, false, "Loading the music… 3.2 MB", null],
    ["no length, under a megabyte", { loaded: 42000, total: 0 }, false, "Loading the music… 42 kB", null],
    ["a Start waiting for the music", { loaded: 500, total: 2000 }, true,
      "The show starts once its music is in… 25%", 0.25],
  ];
  for (const [what, file, waiting, text, share] of cases) {
    assert.equal(progressText({ ...MUSIC, ...file }, waiting), text, what);
    assert.equal(downloadShare(file), share, what);
  }
});

// The dialog's choices on the page: its lists from the program's options, what is chosen, and the
// aspect following the window's shape until the visitor picks one.
import { $ } from "./dom.js";
import { state } from "./state.js";

// The built page carries the lists (fill_page.cmake writes them from the same offer); a page
// without them takes the offer's. `first`: the entries the page's own markup has.
function fillSelect(select, entries, first = 0) {
  if (select.options.length > first) return;
  for (const entry of entries) select.add(new Option(entry.text, entry.value));
}

export function fillDialog(options) {
  const sizes = options.sizes.map((size) => ({ text: size.text, value: size.width + "x" + size.height }));
  fillSelect($("size"), sizes, 1);
  fillSelect($("aspect"), options.aspects);
  fillSelect($("samples"), options.samples.map((text) => ({ text: text, value: text })));
}

// The visitor's pick of an aspect, before the program is in or after, is kept.
export function wireDialog() {
  $("aspect").addEventListener("change", () => { state.aspectChosen = true; });
}

export function chosen() {
  const aspectIndex = $("aspect").selectedIndex;
  return {
    size: $("size").value,
    aspectIndex: aspectIndex,
    shape: state.offered.aspects[aspectIndex].value / 65536,
    samplesIndex: $("samples").selectedIndex,
    fullscreen: $("fullscreen").checked,
    showText: $("showText").checked,
  };
}

// Until the visitor picks one, the aspect follows the window's shape (`nearest` is the program's
// choice of the listed aspect nearest a width x height).
export function followWindowShape(nearest) {
  if (!state.aspectChosen) $("aspect").selectedIndex = nearest(innerWidth, innerHeight);
}

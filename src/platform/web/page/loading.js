// Loads the program and then its song, with progress on the loading line and plain words for
// every way a download can fail.
import { $, say } from "./dom.js";
import { downloadLength, downloadShare, progressText } from "./progress.js";
import { state } from "./state.js";

const PROGRAM_JS = "velqorn-bbq.js";

export class LoadFailure extends Error {}

// The files the page loads, each with its download's progress and the words for its failures.
const PROGRAM = { name: "the show's program", loading: "Loading the show…", unusable: "so it cannot run" };
export const MUSIC = { name: "the show's music", loading: "Loading the music…", unusable: "so it cannot be played" };
const capitalized = (text) => text[0].toUpperCase() + text.slice(1);

export function showProgress(file) {
  const share = downloadShare(file);
  if (share !== null) $("progress").value = share;
  $("loadingText").textContent = progressText(file, state.waitingForMusic);
  if (state.waitingForMusic) $("waiting").textContent = $("loadingText").textContent;  // on the stage
}

// The file's answer as a Response whose bytes are counted into `file` as they arrive; a refusal
// or a failed connection is a LoadFailure in a visitor's words.
function counted(answer, file) {
  Object.assign(file, { loaded: 0, total: 0, type: "" });
  $("progress").removeAttribute("value");  // indeterminate until a length is known
  $("loading").hidden = false;
  showProgress(file);
  return answer.then((response) => {
    if (!response.ok) {
      throw new LoadFailure(`The server does not have ${file.name} (it answered ${response.status}` +
                            `${response.statusText ? " " + response.statusText : ""}).`);
    }
    file.type = (response.headers.get("Content-Type") || "").split(";")[0].trim();
    file.total = downloadLength(response.headers);
    const body = response.body.pipeThrough(new TransformStream({
      transform(chunk, out) { file.loaded += chunk.byteLength; showProgress(file); out.enqueue(chunk); },
    }));
    return new Response(body);
  }, () => {
    throw new LoadFailure(`${capitalized(file.name)} could not be downloaded: the connection failed, or something ` +
                          "(an extension, a firewall) blocked it.");
  });
}

// Why a file that was answered could not be used, told in a visitor's words.
function unusable(file, error, damaged) {
  if (error instanceof LoadFailure) return error;
  if (file.type === "text/html") {
    return new LoadFailure(`The server sent a web page where ${file.name} should be: the file is missing or ` +
                           "misplaced there.");
  }
  if ((file.total > 0 && file.loaded < file.total) || !damaged) {
    return new LoadFailure(`The download of ${file.name} was cut off before it was complete.`);
  }
  return new LoadFailure(`${capitalized(file.name)} arrived damaged, ${file.unusable}.`);
}

// Compiles the program's WebAssembly while it streams in. Whatever type the server labels it with,
// the bytes are compiled as WebAssembly.
function compileProgram(answer) {
  return counted(answer, PROGRAM)
    .then((response) => WebAssembly.compileStreaming(
      new Response(response.body, { headers: { "Content-Type": "application/wasm" } })))
    .catch((error) => { throw unusable(PROGRAM, error, error instanceof WebAssembly.CompileError); });
}

// The song, fetched once the program is in so that the two do not share the line: Start is
// offered meanwhile, and a Start pressed before the song is in waits for it. The program takes
// the bytes from Module.velqornSong (web_song.cpp).
const SONG_FILE = "music.xm";
const SONG_SIGNATURE = "Extended Module: ";
class DamagedSong extends Error {}

function loadSong(module) {
  return counted(fetch(SONG_FILE), MUSIC)
    .then((response) => response.arrayBuffer())
    .then((buffer) => {
      const bytes = new Uint8Array(buffer);
      const signature = String.fromCharCode(...bytes.subarray(0, SONG_SIGNATURE.length));
      if (signature !== SONG_SIGNATURE) throw new DamagedSong();
      module.velqornSong = bytes;
      state.songIn = true;
      performance.mark("velqorn-song-in");  // for bench/web_load.py
      loadingDone();
    })
    .catch((error) => { throw unusable(MUSIC, error, error instanceof DamagedSong); });
}

// The loading line goes once the song is in and Start is usable; until then it says what is left.
export function loadingDone() {
  if (state.loadingStopped || !state.songIn) return;
  if (state.startOffered) {
    $("loading").hidden = true;
    return;
  }
  $("progress").removeAttribute("value");
  $("loadingText").textContent = "Getting the show ready…";
}

// The loading line goes for good: a failure is said.
export function stopLoadingLine() {
  state.loadingStopped = true;
  $("loading").hidden = true;
}

// Loading has failed for good: the words say why (on the page, or as the still's failure).
export function loadFailed(text, stillFailed) {
  state.loadBroken = true;
  state.waitingForMusic = false;
  stopLoadingLine();
  $("start").disabled = true;
  if (state.stillMode) { stillFailed(text); return; }
  say(text + " Check the connection and press Retry.");
  $("retry").hidden = false;
}

// Starts the program's download (the page's head asked for its WebAssembly as `wasmAnswer`), then
// the song's; `failed` takes the words for any failure.
export function loadProgram(module, wasmAnswer, failed) {
  const compiled = compileProgram(wasmAnswer);
  compiled.catch((failure) => failed(failure.message));
  const never = () => new Promise(() => {});
  // After a failure no download starts, nor shows its progress beside the failure's words.
  state.songArrival = compiled.then(() => (state.loadBroken ? never() : loadSong(module)), never);
  state.songArrival.catch((failure) => failed(failure.message));
  module.instantiateWasm = (imports, receiveInstance) => {
    compiled.then((program) => WebAssembly.instantiate(program, imports))
            .then((instance) => receiveInstance(instance),
                  (error) => { if (!(error instanceof LoadFailure)) failed("The show's program could not start."); });
    return {};
  };
  // A cut-off or mislabelled script shows up as an error in it, not as a failed load.
  addEventListener("error", (event) => {
    if (!state.offered && (event.filename || "").endsWith(PROGRAM_JS)) failed("The show's program arrived damaged, so it cannot run.");
  });
  const script = document.createElement("script");
  script.src = PROGRAM_JS;
  script.onerror = () => failed("The show's program could not be downloaded: the server does not have it, " +
                                "or the connection failed.");
  document.body.appendChild(script);
}

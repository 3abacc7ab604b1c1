"use strict";
// The page around the show: loads the program with progress and plain words for every way loading
// can fail, offers the dialog's choices, starts the show and takes the page back when it ends (so
// Start plays it again), and draws stills for the tests (?t=...).
(function () {
  const $ = (id) => document.getElementById(id);
  const query = new URLSearchParams(location.search);
  const stillMode = query.has("t");
  // Denser screens are drawn at this density: sharper is hardly seen, and costs the square.
  const MAX_DENSITY = 2;
  // How long a tap shows the close button; a test on a slow machine may keep it for longer.
  const CONTROLS_SHOWN_MS = window.velqornControlsShownMs || 4000;
  const PROGRAM_JS = "velqorn-bbq.js";
  const AGAIN = " Press Start to watch it again.";

  let offered = null;
  let webgl = null;  // what probeWebGL found
  let running = false;
  let wentFullscreen = false;
  let endWords = "";
  let aspectChosen = false;
  let controlsTimer = 0;
  let drawScale = 1;  // the frame-rate guard's: a fit show's drawing buffer is its box times this

  function say(text) { $("message").textContent = text; }

  // ---- Loading ----------------------------------------------------------------------------------

  class LoadFailure extends Error {}

  // The files the page loads, each with its download's progress and the words for its failures.
  const PROGRAM = { name: "the show's program", loading: "Loading the show…", unusable: "so it cannot run" };
  const MUSIC = { name: "the show's music", loading: "Loading the music…", unusable: "so it cannot be played" };
  const capitalized = (text) => text[0].toUpperCase() + text.slice(1);

  function showProgress(file) {
    const percent = file.total > 0 ? Math.min(100, Math.round(100 * file.loaded / file.total)) + "%"
                                   : (file.loaded / 1048576).toFixed(1) + " MB";
    if (file.total > 0) $("progress").value = Math.min(1, file.loaded / file.total);
    const doing = waitingForMusic ? "The show starts once its music is in…" : file.loading;
    $("loadingText").textContent = doing + " " + percent;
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
      if (!response.headers.get("Content-Encoding")) file.total = Number(response.headers.get("Content-Length")) || 0;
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
  let songIn = false;
  let waitingForMusic = false;
  let loadBroken = false;

  function loadSong() {
    return counted(fetch(SONG_FILE), MUSIC)
      .then((response) => response.arrayBuffer())
      .then((buffer) => {
        const bytes = new Uint8Array(buffer);
        const signature = String.fromCharCode(...bytes.subarray(0, SONG_SIGNATURE.length));
        if (signature !== SONG_SIGNATURE) throw new DamagedSong();
        window.Module.velqornSong = bytes;
        songIn = true;
        if (offered) $("loading").hidden = true;
        performance.mark("velqorn-song-in");  // for bench/web_load.py
      })
      .catch((error) => { throw unusable(MUSIC, error, error instanceof DamagedSong); });
  }

  function loadFailed(text) {
    loadBroken = true;
    waitingForMusic = false;
    $("loading").hidden = true;
    $("start").disabled = true;
    if (stillMode) { stillFailed(text); return; }
    say(text + " Check the connection and press Retry.");
    $("retry").hidden = false;
  }

  let songArrival = null;

  function loadProgram(module) {
    const compiled = compileProgram(window.velqornWasm);
    compiled.catch((failure) => loadFailed(failure.message));
    songArrival = compiled.then(loadSong, () => new Promise(() => {}));
    songArrival.catch((failure) => loadFailed(failure.message));
    module.instantiateWasm = (imports, receiveInstance) => {
      compiled.then((program) => WebAssembly.instantiate(program, imports))
              .then((instance) => receiveInstance(instance),
                    (error) => { if (!(error instanceof LoadFailure)) loadFailed("The show's program could not start."); });
      return {};
    };
    // A cut-off or mislabelled script shows up as an error in it, not as a failed load.
    addEventListener("error", (event) => {
      if (!offered && (event.filename || "").endsWith(PROGRAM_JS)) loadFailed("The show's program arrived damaged, so it cannot run.");
    });
    const script = document.createElement("script");
    script.src = PROGRAM_JS;
    script.onerror = () => loadFailed("The show's program could not be downloaded: the server does not have it, " +
                                      "or the connection failed.");
    document.body.appendChild(script);
  }

  $("retry").addEventListener("click", () => location.reload());

  // ---- What this browser can do -----------------------------------------------------------------

  // This browser's WebGL 2 as the show needs it, on `canvas`: null without WebGL 2, else whether it
  // can render into the water's float texture and the largest side a drawing buffer may have. A
  // worker runs it too, from its source: it uses nothing but its arguments.
  function probeWebGL(canvas, floatTargets) {
    const gl = canvas.getContext("webgl2");
    if (!gl) return null;
    const found = {
      floatTarget: floatTargets.some((name) => gl.getExtension(name)),
      maxSide: Math.min(gl.getParameter(gl.MAX_TEXTURE_SIZE), gl.getParameter(gl.MAX_RENDERBUFFER_SIZE),
                        ...gl.getParameter(gl.MAX_VIEWPORT_DIMS)),
    };
    const loser = gl.getExtension("WEBGL_lose_context");
    if (loser) loser.loseContext();
    return found;
  }

  // The same check in a worker on an OffscreenCanvas, so that making the first WebGL context (slow
  // on a software renderer) does not hold up the page while it loads: what it found, or null where
  // a worker has no WebGL 2 (the page's own check then decides).
  function probeWebGLInWorker(floatTargets) {
    if (typeof OffscreenCanvas === "undefined" || typeof Worker === "undefined") return Promise.resolve(null);
    const source = `const probeWebGL = ${probeWebGL};
      onmessage = (event) => postMessage(probeWebGL(new OffscreenCanvas(1, 1), event.data));`;
    return new Promise((found) => {
      const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
      const worker = new Worker(url);
      const answer = (what) => { worker.terminate(); URL.revokeObjectURL(url); found(what); };
      worker.onmessage = (event) => answer(event.data);
      worker.onerror = () => answer(null);
      worker.postMessage(floatTargets);
    }).catch(() => null);
  }

  function webGLProblem(floatTargets, found) {
    webgl = found || probeWebGL(document.createElement("canvas"), floatTargets);
    if (!webgl) return "This browser cannot show the show: it offers no WebGL 2 (or it is switched off). A recent Firefox, Chrome, Edge or Safari can.";
    if (!webgl.floatTarget) {
      return "This browser's WebGL 2 lacks the extension " + floatTargets.join(" or ") +
             ", which the show needs to draw its water. Another browser or device may have it.";
    }
    return "";
  }

  function audioProblem() {
    if (window.AudioContext || window.webkitAudioContext) return "";
    return "This browser offers no Web Audio: the show cannot play its music. A recent Firefox, Chrome, Edge or Safari can.";
  }

  const canFullscreen = () => Boolean(document.fullscreenEnabled && $("stage").requestFullscreen);

  // ---- The dialog's choices and the picture's box -----------------------------------------------

  // The largest box of the given shape inside width x height.
  function fitBox(shape, width, height) {
    return width / height > shape ? { width: height * shape, height: height } : { width: width, height: width / shape };
  }

  function fillSelect(select, entries) {
    for (const entry of entries) select.add(new Option(entry.text, entry.value));
  }

  function chosen() {
    const aspectIndex = $("aspect").selectedIndex;
    return {
      size: $("size").value,
      aspectIndex: aspectIndex,
      shape: offered.aspects[aspectIndex].value / 65536,
      samplesIndex: $("samples").selectedIndex,
      fullscreen: $("fullscreen").checked,
      showText: $("showText").checked,
    };
  }

  // Until the visitor picks one, the aspect follows the window's shape.
  function followWindowShape() {
    if (!aspectChosen) $("aspect").selectedIndex = Module._webNearestAspect(innerWidth, innerHeight);
  }

  // While the aspect follows a window wider than the show's own shape, the picture fills the
  // window's width and its top is cut off, by at most this much of its height: the message runs
  // down to the picture's bottom edge, and its highest letters begin a quarter of the way down.
  const MAX_TOP_CROP = 0.25;

  // The canvas box in the area, and whether it is cropped at the top (the stage then aligns the
  // canvas's bottom with its own and hides what overflows above).
  function pictureBox(choice, area) {
    const fills = !aspectChosen && Math.abs(choice.shape - offered.showAspect) < 0.001 &&
                  area.width / area.height > choice.shape;
    if (!fills) return { ...fitBox(choice.shape, area.width, area.height), cropped: false };
    const height = Math.min(area.width / choice.shape, area.height / (1 - MAX_TOP_CROP));
    return { width: height * choice.shape, height: height, cropped: height > area.height };
  }

  // The canvas box for the choices, and the drawing buffer: the chosen size, or the box's own
  // pixels at a density of at most MAX_DENSITY (the program keeps it within the GPU's limits).
  function layout(choice) {
    const area = document.fullscreenElement ? { width: screen.width, height: screen.height }
                                            : { width: innerWidth, height: innerHeight };
    const exact = pictureBox(choice, area);
    const box = { width: Math.floor(exact.width), height: Math.floor(exact.height) };
    $("stage").classList.toggle("cropped", exact.cropped);
    const canvas = $("canvas");
    canvas.style.width = box.width + "px";
    canvas.style.height = box.height + "px";
    if (choice.size !== "fit") {
      const [width, height] = choice.size.split("x").map(Number);
      return { width: width, height: height };
    }
    const density = Math.min(devicePixelRatio, MAX_DENSITY) * drawScale;
    return { width: Math.max(1, Math.round(box.width * density)),
             height: Math.max(1, Math.round(box.height * density)) };
  }

  // ---- The showing ------------------------------------------------------------------------------

  // Each showing draws on a new canvas: a canvas keeps its WebGL context for good, and a lost one
  // stays lost.
  function freshCanvas() {
    const old = $("canvas");
    const canvas = old.cloneNode(false);
    old.replaceWith(canvas);
    canvas.addEventListener("webglcontextlost", onContextLost);
    Module.canvas = canvas;
  }

  function onContextLost() {
    if (!running) return;
    endWords = "The picture was lost: the browser took the graphics card back from the show." + AGAIN;
    Module._webEndShow();
  }

  // Start pressed before the song is in: the loading line says the show waits for it, and it
  // starts as soon as the song is in.
  function waitForMusic() {
    // A browser may let sound start only inside the click itself (WebKit), so the show's
    // context is made now.
    Module._webMakeAudioContextNow();
    waitingForMusic = true;
    $("start").disabled = true;
    showProgress(MUSIC);
    songArrival.then(() => {
      if (!waitingForMusic) return;
      waitingForMusic = false;
      start();
    });
  }

  function start() {
    const problem = webGLProblem(offered.floatTargets) || audioProblem();
    if (problem) { say(problem); return; }
    if (!songIn) { waitForMusic(); return; }
    say("");
    endWords = "";
    const choice = chosen();
    drawScale = 1;
    freshCanvas();
    if (choice.fullscreen && canFullscreen()) {
      $("stage").requestFullscreen().then(() => { wentFullscreen = true; }, () => {});
    }
    $("panel").hidden = true;
    $("stage").classList.add("showing");
    const size = layout(choice);
    const result = Module._webStartShow(size.width, size.height, choice.fullscreen ? 1 : 0, choice.showText ? 1 : 0,
                                        choice.aspectIndex, choice.samplesIndex, webgl.maxSide);
    if (result === 0) {
      running = true;
      document.body.dataset.show = "running";
      if (choice.size === "fit") watchPace();
      return;
    }
    leaveStage();
    $("start").disabled = true;
    if (!$("message").textContent) {
      say(result === 2 ? "This browser offers no Web Audio: the show cannot play its music."
                       : "The show could not start WebGL 2 on this page.");
    }
    document.body.dataset.show = "failed";
  }

  function leaveStage() {
    wentFullscreen = false;
    clearInterval(pace.timer);
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    hideControls();
    $("stage").classList.remove("showing");
    $("panel").hidden = false;
  }

  function relayout() {
    if (!running) { if (offered && !stillMode) followWindowShape(); return; }
    const choice = chosen();
    const size = layout(choice);
    if (choice.size === "fit") Module._webResizeShow(size.width, size.height);
  }

  // ---- The frame-rate guard ---------------------------------------------------------------------

  // A show fitted to the window that runs well under 24 frames a second in its first seconds is
  // drawn smaller, a step at a time, never below 640x360's pixels and never back up; a size chosen
  // from the list is kept as chosen.
  const PACE = { slowFps: 20, measureMs: 3000, watchMs: 20000, step: 0.8, floorPixels: 640 * 360, pollMs: 250 };
  const pace = { timer: 0 };

  function watchPace() {
    Object.assign(pace, { firstFrames: Module._webFramesPresented(), startedAt: 0, since: 0, frames: 0 });
    pace.timer = setInterval(checkPace, PACE.pollMs);
  }

  function checkPace() {
    const now = performance.now();
    const frames = Module._webFramesPresented();
    if (!pace.startedAt) {  // from the first frame on: the first is the slowest
      if (frames > pace.firstFrames) Object.assign(pace, { startedAt: now, since: now, frames: frames });
      return;
    }
    if (now - pace.since < PACE.measureMs) return;
    const fps = (frames - pace.frames) * 1000 / (now - pace.since);
    if (fps >= PACE.slowFps || now - pace.startedAt > PACE.watchMs || !stepDown()) {
      clearInterval(pace.timer);
      return;
    }
    Object.assign(pace, { since: now, frames: frames });
  }

  function stepDown() {
    const full = drawScale;
    drawScale = 1;
    const size = layout(chosen());
    const floor = Math.min(1, Math.sqrt(PACE.floorPixels / (size.width * size.height)));
    drawScale = Math.max(full * PACE.step, floor);
    if (drawScale >= full) { drawScale = full; layout(chosen()); return false; }
    const smaller = layout(chosen());
    Module._webRedrawShowAt(smaller.width, smaller.height);
    document.body.dataset.drawScale = drawScale.toFixed(3);
    notice(`Drawn at ${smaller.width}×${smaller.height} so that the show runs smoothly on this device.`);
    return true;
  }

  function notice(text) {
    $("notice").textContent = text;
    $("notice").hidden = false;
    clearTimeout(notice.timer);
    notice.timer = setTimeout(() => { $("notice").hidden = true; }, 6000);
  }

  // ---- Touch: a tap shows a close button (and a fullscreen toggle where there is one) ------------

  function hideControls() {
    clearTimeout(controlsTimer);
    $("controls").hidden = true;
  }

  function showControls() {
    $("fullscreenToggle").hidden = !canFullscreen();
    $("fullscreenToggle").textContent = document.fullscreenElement ? "Leave fullscreen" : "Fullscreen";
    $("controls").hidden = false;
    clearTimeout(controlsTimer);
    controlsTimer = setTimeout(hideControls, CONTROLS_SHOWN_MS);
  }

  $("stage").addEventListener("pointerdown", (event) => {
    if (running && !$("controls").contains(event.target)) showControls();
  });
  $("close").addEventListener("click", () => { if (running) Module._webEndShow(); });
  $("fullscreenToggle").addEventListener("click", () => {
    if (document.fullscreenElement) {
      wentFullscreen = false;  // leaving by this button keeps the show going
      document.exitFullscreen().catch(() => {});
    } else {
      $("stage").requestFullscreen().then(() => { wentFullscreen = true; }, () => {});
    }
    showControls();
  });

  // Escape in fullscreen is the browser's: it leaves fullscreen, and that ends the show, as Escape does.
  document.addEventListener("fullscreenchange", () => {
    if (!document.fullscreenElement && wentFullscreen && running) Module._webEndShow();
    else relayout();
  });
  addEventListener("resize", relayout);
  addEventListener("pagehide", () => { if (running) Module._webEndShow(); });

  function offerStart(found) {
    if (loadBroken) return;
    const problem = webGLProblem(offered.floatTargets, found) || audioProblem();
    if (problem) { say(problem); return; }
    $("start").disabled = false;
    $("start").addEventListener("click", start);
    performance.mark("velqorn-start-usable");  // for bench/web_load.py
  }

  // ---- What the program calls -------------------------------------------------------------------

  const page = {
    offer(options) {
      offered = options;
      if (songIn) $("loading").hidden = true;
      $("visit").href = options.address;
      if (stillMode) { songArrival.then(drawStill); return; }
      fillSelect($("size"), options.sizes.map((size) => ({ text: size.text, value: size.width + "x" + size.height })));
      fillSelect($("aspect"), options.aspects);
      fillSelect($("samples"), options.samples.map((text) => ({ text: text, value: text })));
      followWindowShape();
      $("aspect").addEventListener("change", () => { aspectChosen = true; });
      probeWebGLInWorker(options.floatTargets).then(offerStart);
    },
    showMessage(caption, text) { say(caption + ": " + text); },
    // The page as it was before Start, whatever ended the show.
    showEnded() {
      running = false;
      const context = Module.canvas.getContext("webgl2");
      leaveStage();
      // The ended show's context is given back now, not whenever the collector comes by.
      const loser = context && !context.isContextLost() && context.getExtension("WEBGL_lose_context");
      if (loser) loser.loseContext();
      $("start").disabled = false;
      say(endWords);
      document.body.dataset.show = "ended";
    },
    stillDrawn: stillDrawn,
  };

  // ---- Stills -----------------------------------------------------------------------------------

  // ?t=SECONDS[,SECONDS...][&size=WxH][&fps=N][&text=0]: the frame of each moment, as the capture
  // draws it, alone on the page. Each drawn picture is kept in window.velqornStills as a PNG data URL.
  const stills = { moments: [], drawn: 0 };
  function drawStill() {
    const [width, height] = (query.get("size") || "1280x720").split("x").map(Number);
    stills.moments = query.get("t").split(",").map(Number).sort((a, b) => a - b);
    window.velqornStills = [];
    const canvas = $("canvas");
    canvas.style.width = width / devicePixelRatio + "px";
    canvas.style.height = height / devicePixelRatio + "px";
    const problem = webGLProblem(offered.floatTargets) ||
                    (stills.moments.some((t) => !(t >= 0)) ? "t must be one or more times in seconds." : "");
    const result = problem ? 1 : Module._webDrawStill(stills.moments[0], width, height, Number(query.get("fps") || 30),
                                                      query.get("text") === "0" ? 0 : 1);
    if (result !== 0) stillFailed(problem || "The still could not be drawn.");
  }

  function stillDrawn() {
    velqornStills.push({ seconds: stills.moments[stills.drawn], png: $("canvas").toDataURL("image/png") });
    if (++stills.drawn < stills.moments.length) {
      if (Module._webMoveStillTo(stills.moments[stills.drawn]) !== 0) stillFailed("The still could not be drawn.");
      return;
    }
    document.documentElement.dataset.still = "drawn";
  }

  function stillFailed(text) {
    document.documentElement.classList.remove("still");
    $("stage").style.display = "none";
    say(text);
    document.documentElement.dataset.still = "failed";
  }

  if (stillMode) document.documentElement.classList.add("still");
  window.Module = {
    velqornPage: page,
    canvas: $("canvas"),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      if (running) { running = false; leaveStage(); }  // the message is on the page, not the stage
      loadFailed("The show's program stopped (" + what + ").");
    },
  };
  loadProgram(window.Module);
})();

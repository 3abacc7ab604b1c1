// Injected by bench/web_bench.py --passes before the page's own scripts: with
// window.velqornPassLog set to [], each framebuffer bind, program change and frame edge waits for
// the drawing before it (a one-pixel read) and is logged with the time, so the time between two
// entries is what the work between them cost the browser's GL. Framebuffers are told apart by what
// is attached: a cube-map face, a float texture (the water's height), another texture (the scene),
// none (the canvas); programs by a uniform of their fragment shader.
(() => {
    const proto = WebGL2RenderingContext.prototype;
    // R16F, R32F, RG16F, RG32F, RGBA16F, RGBA32F, R11F_G11F_B10F
    const FLOAT_FORMATS = new Set([0x822d, 0x822e, 0x822f, 0x8230, 0x881a, 0x8814, 0x8c3a]);
    const floatTextures = new WeakSet();
    const roles = new WeakMap();
    // Programs are named by a uniform their fragment shader declares.
    const PROGRAM_MARKS = [["fontMap", "text"], ["background", "distortion"], ["src1", "ripple"],
                           ["reflmap", "glass"], ["map1", "gloss"], ["velqorn_TextureKind0", "fixed"]];
    const shaderNames = new WeakMap();
    const programNames = new WeakMap();
    let boundFramebuffer = null;
    const pixel = new Uint8Array(4);
    const floatPixel = new Float32Array(4);
    window.velqornPassLog = null;
    const mark = (gl, what) => {
        const log = window.velqornPassLog;
        if (!log) return;
        // Waits for everything drawn so far; a float colour buffer is read as floats.
        if (roles.get(boundFramebuffer) === "float") gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.FLOAT, floatPixel);
        else gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        log.push([what, performance.now()]);
    };
    const wrap = (name, before) => {
        const original = proto[name];
        proto[name] = function (...args) { before.call(this, ...args); return original.apply(this, args); };
    };
    wrap("texImage2D", function (target, level, internalformat) {
        if (FLOAT_FORMATS.has(internalformat)) floatTextures.add(this.getParameter(this.TEXTURE_BINDING_2D));
    });
    wrap("texStorage2D", function (target, levels, internalformat) {
        if (FLOAT_FORMATS.has(internalformat)) floatTextures.add(this.getParameter(this.TEXTURE_BINDING_2D));
    });
    wrap("framebufferTexture2D", function (target, attachment, textarget, texture) {
        const cube = textarget >= this.TEXTURE_CUBE_MAP_POSITIVE_X && textarget <= this.TEXTURE_CUBE_MAP_NEGATIVE_Z;
        roles.set(boundFramebuffer, cube ? "cube" : floatTextures.has(texture) ? "float" : "colour");
    });
    wrap("bindFramebuffer", function (target, framebuffer) {
        boundFramebuffer = framebuffer;
        mark(this, "fb:" + (framebuffer ? roles.get(framebuffer) || "other" : "window"));
    });
    wrap("shaderSource", function (shader, source) {
        const found = PROGRAM_MARKS.find(([uniform]) => source.includes(uniform));
        if (found) shaderNames.set(shader, found[1]);
    });
    wrap("attachShader", function (program, shader) {
        if (shaderNames.has(shader)) programNames.set(program, shaderNames.get(shader));
    });
    wrap("useProgram", function (program) {
        mark(this, "program:" + ((program && programNames.get(program)) || "other"));
    });
    const request = window.requestAnimationFrame.bind(window);
    // The page's frames: drawing starts with what the frame before left behind finished, and ends
    // when the last of it is drawn; the browser's own part follows until the next frame.
    let context = null;
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (...args) {
        const made = getContext.apply(this, args);
        if (made instanceof WebGL2RenderingContext) context = made;
        return made;
    };
    window.requestAnimationFrame = (callback) => request((now) => {
        if (context) mark(context, "frame");
        const result = callback(now);
        if (context) mark(context, "end");
        return result;
    });
})();

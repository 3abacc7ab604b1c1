// The frame-rate guard: a show fitted to the window that runs well under 24 frames a second in its
// first seconds is drawn smaller, a step at a time, never below 640x360's pixels and never back up;
// a size chosen from the list is kept as chosen.
export const PACE = { slowFps: 20, measureMs: 3000, watchMs: 20000, step: 0.8, floorPixels: 640 * 360, pollMs: 250 };

// A new watch, begun when `frames` had been presented.
export const newWatch = (frames) => ({ firstFrames: frames, startedAt: 0, since: 0, frames: 0 });

// What the guard does on a poll at `now` with `frames` presented: "wait", "begin" (the first frame
// is in: measuring starts from it, for the first is the slowest), "slower" (draw smaller) or
// "stop" (fast enough, or its first seconds are over).
export function paceVerdict(watch, now, frames) {
  if (!watch.startedAt) return frames > watch.firstFrames ? "begin" : "wait";
  if (now - watch.since < PACE.measureMs) return "wait";
  const fps = measuredFps(watch, now, frames);
  return fps >= PACE.slowFps || now - watch.startedAt > PACE.watchMs ? "stop" : "slower";
}

// The rate since the watch last measured.
export const measuredFps = (watch, now, frames) => (frames - watch.frames) * 1000 / (now - watch.since);

// The next, smaller drawing scale from `scale`, for a show whose drawing buffer has `fullPixels`
// at scale 1; `scale` itself when it is at the floor already.
export function smallerScale(scale, fullPixels) {
  const floor = Math.min(1, Math.sqrt(PACE.floorPixels / fullPixels));
  return Math.min(scale, Math.max(scale * PACE.step, floor));
}

// Watches the show's pace: `frames()` counts the frames presented; `slower()` draws smaller and
// says whether it could; `settled(fps)` hears the rate the show runs at when the guard stops
// watching (fast enough, at its floor, or its first seconds over).
export class FrameRateGuard {
  constructor(frames, slower, settled) {
    this.frames = frames;
    this.slower = slower;
    this.settled = settled;
    this.timer = 0;
  }

  watch() {
    this.stop();
    this.current = newWatch(this.frames());
    this.timer = setInterval(() => this.poll(), PACE.pollMs);
  }

  stop() {
    clearInterval(this.timer);
    this.timer = 0;
  }

  poll() {
    const now = performance.now();
    const frames = this.frames();
    const verdict = paceVerdict(this.current, now, frames);
    if (verdict === "wait") return;
    if (verdict === "stop" || (verdict === "slower" && !this.slower())) {
      this.stop();
      this.settled(measuredFps(this.current, now, frames));
      return;
    }
    Object.assign(this.current, verdict === "begin" ? { startedAt: now } : {}, { since: now, frames: frames });
  }
}

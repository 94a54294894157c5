// The frame loop on requestAnimationFrame, the canvas's size, and the
// quality probe.
//
// busline_frame's flags say what the next frames need: while something
// moves (2) every display frame is drawn; otherwise at most 30 a second,
// and once a few such frames have shown the input's effect, none at all
// until the next input or resize wakes the loop.

const MOVING = 2;
const DRIVING = 4;
const DREW = 1;
const kIdleInterval = 1000 / 30;
const kIdleTolerance = 2; // ms: a display's 30th-of-a-second comes a little early
const kFramesAfterInput = 10; // ImGui needs a few frames to settle a press
const kLongestFrame = 0.1; // s: a stall is played as this, not as a jump
const kPixelRatioCap = 2;
const kBackBufferLimit = [1280, 720];
const kFrameTimesKept = 6000; // about 100 s at 60 frames a second

// Frame times of the first drawn frames, and the tier they suggest when the
// player has not chosen one: high when nine frames in ten take under 8 ms.
const kProbeFrames = 60;
const kProbeFast = 8;

function percentile90(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.9))];
}

// The safe-area insets in CSS pixels, read from a probe element whose
// padding is env(safe-area-inset-*).
function insets(probe) {
  const s = getComputedStyle(probe);
  return ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'].map((p) => parseFloat(s[p]) || 0);
}

// onFrame(flags) after each frame; fault(error) if a frame threw (the
// module is then in no state to go on, and the loop stops).
export function runLoop({ canvas, probe, exports, state, onFrame, fault }) {
  let scheduled = false;
  let last = performance.now();
  let flags = MOVING;
  let awake = kFramesAfterInput;
  let stopped = false;
  let framesRun = 0;
  const probeTimes = [];
  // The milliseconds of the last kFrameTimesKept calls that drew, for the
  // page's hook (window.busline.frameTimes): what the game's own work per
  // frame costs in this browser, as the benchmarks read it.
  const frameTimes = [];
  const keepFrameTime = (ms) => {
    if (frameTimes.length >= kFrameTimesKept) frameTimes.splice(0, frameTimes.length - kFrameTimesKept + 1);
    frameTimes.push(ms);
  };

  let told = '';
  const resize = () => {
    // A phone's GPU pays per pixel: the back buffer stays within 1280x720
    // (the ratio falls below the device's where the page is larger).
    const ratio = Math.min(window.devicePixelRatio || 1, kPixelRatioCap,
                           kBackBufferLimit[0] / Math.max(1, canvas.clientWidth),
                           kBackBufferLimit[1] / Math.max(1, canvas.clientHeight));
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    const size = [width, height, ratio, ...insets(probe).map((v) => v * ratio)];
    if (size.join() === told) return;
    told = size.join();
    canvas.width = width;
    canvas.height = height;
    exports.busline_resize(...size);
  };

  const probeQuality = (ms) => {
    if (probeTimes.length >= kProbeFrames) return;
    probeTimes.push(ms);
    if (probeTimes.length < kProbeFrames) return;
    const p90 = percentile90(probeTimes);
    if (state().quality !== 'unset') return;
    const high = p90 < kProbeFast;
    console.info(`busline: frames took ${p90.toFixed(1)} ms (90th percentile); quality ${high ? 'high' : 'low'}`);
    exports.busline_set_quality(high ? 1 : 0);
  };

  const frame = (now) => {
    scheduled = false;
    if (stopped) return;
    if (!(flags & MOVING) && now - last < kIdleInterval - kIdleTolerance) {
      schedule();
      return;
    }
    const seconds = Math.min((now - last) / 1000, kLongestFrame);
    last = now;
    const before = performance.now();
    try {
      flags = exports.busline_frame(seconds);
    } catch (e) {
      stopped = true;
      fault(e);
      return;
    }
    // The first frame is the start's: it builds everything; the probe
    // times the frames a player sees after it. A call that drew nothing (a
    // fast display's in-between call, with no game frame due) is no frame.
    if (++framesRun > 1 && flags & DREW) {
      const ms = performance.now() - before;
      probeQuality(ms);
      keepFrameTime(ms);
    }
    onFrame(flags);
    if (flags & MOVING) awake = kFramesAfterInput;
    else --awake;
    if (flags & MOVING || awake > 0) schedule();
  };

  const schedule = () => {
    if (scheduled || stopped) return;
    scheduled = true;
    requestAnimationFrame(frame);
  };

  const wake = () => {
    awake = kFramesAfterInput;
    schedule();
  };

  new ResizeObserver(() => {
    resize();
    wake();
  }).observe(canvas);
  // Turned from one landscape to the other, the canvas keeps its size but
  // the notch changes sides: the insets are read again.
  const turned = () => {
    resize();
    wake();
  };
  screen.orientation?.addEventListener('change', turned);
  window.addEventListener('orientationchange', turned);
  // A window moved to a screen of another density keeps its CSS size.
  const watchDensity = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
      'change',
      () => {
        resize();
        wake();
        watchDensity();
      },
      { once: true },
    );
  };
  watchDensity();
  resize();
  schedule();
  return {
    wake,
    frames: () => framesRun,
    frameTimes,
    stop: () => {
      stopped = true;
    },
  };
}

export const kFlags = { DREW, MOVING, DRIVING };

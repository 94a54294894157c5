// The audio thread's end of the game's sound: plays the chunks of
// interleaved stereo samples the page posts, and asks for more before they
// run out. The module lives on the page's thread, so the samples are made
// there; this queue holds enough to ride over a busy frame.

const kAhead = 4096; // frames kept queued or asked for (about 85 ms at 48 kHz)

class BuslineSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0; // the next frame of chunks[0]
    this.queued = 0;
    this.asked = 0;
    this.port.onmessage = ({ data }) => {
      const frames = data.length / 2;
      this.asked = Math.max(0, this.asked - frames);
      this.queued += frames;
      this.chunks.push(data);
    };
    this.askForMore();
  }

  askForMore() {
    const want = kAhead - this.queued - this.asked;
    if (want < kAhead / 4) return;
    this.asked += want;
    this.port.postMessage(want);
  }

  process(_inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; ++i) {
      const chunk = this.chunks[0];
      if (!chunk) break; // ran dry: the rest of this block is silence
      left[i] = chunk[2 * this.offset];
      right[i] = chunk[2 * this.offset + 1];
      --this.queued;
      if (++this.offset * 2 >= chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    this.askForMore();
    return true;
  }
}

registerProcessor('busline-sound', BuslineSound);

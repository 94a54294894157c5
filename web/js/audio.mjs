// The game's sound through Web Audio.
//
// Browsers start sound only from a player's gesture, so the AudioContext is
// made (or resumed) on the first press. The module mixes on the page's
// thread (busline_audio); an AudioWorklet plays what the page hands it,
// queued ahead, and asks for more. Where there is no AudioWorklet (a page
// that is not a secure context), a ScriptProcessorNode pulls the samples
// itself. The context is suspended while the page is hidden.

const kProcessorFrames = 2048;

export function makeSound({ exports, mem }) {
  let context = null;
  let starting = null;

  // `frames` interleaved stereo samples from the module, copied out.
  const pull = (frames) => {
    const ptr = exports.busline_audio(frames);
    return mem.view('f32').slice(ptr / 4, ptr / 4 + 2 * frames);
  };

  const throughWorklet = async () => {
    await context.audioWorklet.addModule(new URL('./sound-worklet.mjs', import.meta.url));
    const node = new AudioWorkletNode(context, 'busline-sound', {
      numberOfInputs: 0,
      outputChannelCount: [2],
    });
    node.port.onmessage = ({ data: frames }) => {
      const samples = pull(frames);
      node.port.postMessage(samples, [samples.buffer]);
    };
    node.connect(context.destination);
  };

  const throughScriptProcessor = () => {
    const node = context.createScriptProcessor(kProcessorFrames, 0, 2);
    node.onaudioprocess = ({ outputBuffer }) => {
      const samples = pull(outputBuffer.length);
      const left = outputBuffer.getChannelData(0);
      const right = outputBuffer.getChannelData(1);
      for (let i = 0; i < outputBuffer.length; ++i) {
        left[i] = samples[2 * i];
        right[i] = samples[2 * i + 1];
      }
    };
    node.connect(context.destination);
  };

  const start = async () => {
    const Context = globalThis.AudioContext ?? globalThis.webkitAudioContext;
    if (!Context) {
      console.warn('busline: this browser has no Web Audio; the game plays silent');
      return;
    }
    context = new Context({ latencyHint: 'interactive' });
    if (!exports.busline_audio_open(context.sampleRate)) {
      console.warn(`busline: the game could not open its sound at ${context.sampleRate} Hz`);
      return;
    }
    if (context.audioWorklet) await throughWorklet();
    else throughScriptProcessor();
  };

  return {
    // On every press: the first makes the sound, later ones resume it if
    // the browser suspended it.
    gesture() {
      if (!starting) {
        starting = start().catch((e) => console.warn(`busline: no sound (${e.message})`));
      }
      if (context && context.state === 'suspended' && !document.hidden) context.resume();
    },
    hidden(isHidden) {
      if (!context) return;
      if (isHidden) context.suspend();
      else context.resume();
    },
  };
}

// The page's address as the module's command line.
import test from 'node:test';
import assert from 'node:assert/strict';
import { pageScript } from './site.mjs';

const { argumentsFor, recordingAsked } = await pageScript('address.mjs');

test('each address asks for its run', () => {
  const cases = [
    ['', ['game', 'play']],
    ['?level=3&bus=0&autopilot=1', ['game', 'play', '--level', '3', '--bus', '0']],
    ['?level=3&bus=0', ['game', 'play', '--level', '3', '--bus', '0', '--yourself']],
    ['?level=3&bus=0&autopilot=0', ['game', 'play', '--level', '3', '--bus', '0', '--yourself']],
    ['?record=1', ['game', 'play', '--record', '/record/busline.rec']],
    ['?record=0', ['game', 'play']],
    ['?fresh=1', ['game', 'play', '--fresh']],
    ['?level=12&bus=2&record=1&fresh=1',
      ['game', 'play', '--level', '12', '--bus', '2', '--yourself', '--record', '/record/busline.rec', '--fresh']],
    // What the page does not know goes to the module as written, to refuse.
    ['?level=x', ['game', 'play', '--level', 'x', '--yourself']],
  ];
  for (const [search, args] of cases) assert.deepEqual(argumentsFor(search), args, search);
});

test('the recording is offered only when asked for', () => {
  assert.equal(recordingAsked('?record=1'), true);
  assert.equal(recordingAsked('?record=yes'), false);
  assert.equal(recordingAsked('?level=3'), false);
});

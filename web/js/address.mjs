// The run the page's address asks for, as the module's command line:
//   ?level=3&bus=0&autopilot=1   the autopilot drives level 3 in bus 0
//   ?level=3&bus=0               the player drives it
//   ?record=1                    the run is recorded to /record/busline.rec
//   ?fresh=1                     a new player, the saved one left alone

export const kRecordingPath = '/record/busline.rec';

export function argumentsFor(search) {
  const q = new URLSearchParams(search);
  const args = ['game', 'play'];
  if (q.has('level')) args.push('--level', q.get('level'));
  if (q.has('bus')) args.push('--bus', q.get('bus'));
  if (q.has('level') && q.get('autopilot') !== '1') args.push('--yourself');
  if (q.get('record') === '1') args.push('--record', kRecordingPath);
  if (q.get('fresh') === '1') args.push('--fresh');
  return args;
}

export const recordingAsked = (search) => new URLSearchParams(search).get('record') === '1';

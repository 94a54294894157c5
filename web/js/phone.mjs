// What a game in a phone's browser owes the phone and its player.
//
// - Hidden (another app, the screen off): the module pauses the level, goes
//   quiet and saves; shown again, it waits for the player to resume. A page
//   closed for good closes the run.
// - Back: the page keeps one history entry of its own on top, so the back
//   gesture opens the pause screen instead of leaving the game.
// - The screen stays awake while a level is driven, and may sleep in menus.
// - A press asks for full screen and a landscape lock (the first, and the
//   first after leaving full screen); where the lock is refused and the
//   screen stands upright, the page asks the player to turn the phone.

// `closeRun()` ends the run when the page goes for good.
export function phoneHabits({ exports, sound, woken, turnPrompt, closeRun }) {
  const hide = (hidden) => {
    exports.busline_page_hidden(hidden ? 1 : 0);
    sound.hidden(hidden);
  };
  document.addEventListener('visibilitychange', () => {
    hide(document.hidden);
    if (!document.hidden) {
      wakeLock.regain();
      woken();
    }
  });
  // pagehide comes without visibilitychange when a tab is closed or the
  // page goes into the back-forward cache; saving twice costs nothing. A
  // page that is not kept for coming back is gone: the run ends there, with
  // what is unsaved saved and its closing line on the console.
  window.addEventListener('pagehide', (e) => {
    hide(true);
    if (!e.persisted) closeRun();
  });
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) {
      hide(false);
      woken();
    }
  });

  history.pushState({ busline: true }, '');
  window.addEventListener('popstate', () => {
    exports.busline_back();
    history.pushState({ busline: true }, '');
    woken();
  });

  const wakeLock = screenWakeLock();
  const landscape = landscapeScreen(turnPrompt);
  return {
    driving: (isDriving) => wakeLock.want(isDriving),
    gesture: () => landscape.gesture(),
  };
}

// navigator.wakeLock while wanted. The browser drops the lock whenever the
// page is hidden; regain() takes it again when the page is back.
function screenWakeLock() {
  let wanted = false;
  let sentinel = null;
  let asking = false;
  const take = () => {
    if (!navigator.wakeLock || sentinel || asking || document.hidden) return;
    asking = true;
    navigator.wakeLock
      .request('screen')
      .then((s) => {
        sentinel = s;
        s.addEventListener('release', () => {
          if (sentinel === s) sentinel = null;
        });
        if (!wanted) release();
      })
      .catch((e) => console.info(`busline: the screen may dim while driving (${e.message})`))
      .finally(() => {
        asking = false;
      });
  };
  const release = () => {
    const s = sentinel;
    sentinel = null;
    s?.release().catch(() => {});
  };
  return {
    want(isWanted) {
      if (isWanted === wanted) return;
      wanted = isWanted;
      if (wanted) take();
      else release();
    },
    regain() {
      if (wanted) take();
    },
  };
}

// Full screen and the landscape lock, tried on the first press (browsers
// grant either only inside a gesture) and again after the player left full
// screen; the "turn your phone" prompt shows while the screen is upright on
// a touch screen and no lock holds.
function landscapeScreen(prompt) {
  const upright = window.matchMedia('(orientation: portrait)');
  const touch = window.matchMedia('(pointer: coarse)');
  let locked = false;
  let tried = false;
  const update = () => {
    prompt.hidden = locked || !upright.matches || !touch.matches;
  };
  upright.addEventListener('change', update);
  touch.addEventListener('change', update);
  update();

  const lock = async () => {
    const root = document.documentElement;
    if (!document.fullscreenElement && root.requestFullscreen) {
      await root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
    if (!screen.orientation?.lock) return;
    await screen.orientation.lock('landscape').then(
      () => {
        locked = true;
      },
      (e) => console.info(`busline: the screen stays free to turn (${e.message})`),
    );
    update();
  };
  // Leaving full screen (the phone's back gesture does) drops the lock; the
  // next press asks for both again.
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement) {
      locked = false;
      tried = false;
    }
    update();
  });
  return {
    gesture() {
      if (tried || !touch.matches) return;
      tried = true;
      lock();
    },
  };
}

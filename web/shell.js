// shell.js: the page around the game. It shows the loading bar while the
// program and the asset pack download, hands the canvas to the program, and
// provides what the program asks of its page (game/platform/browser_session.cpp):
// new tabs for web pages, the share sheet or the clipboard, and a way back
// once the game has ended. The first tap or key
// starts sound (browsers keep it muted until a gesture) and, on phones,
// asks for fullscreen in landscape. A hidden tab falls silent and pauses the
// fight; a phone held upright is asked to turn. After the first visit the
// service worker (sw.js) lets the page start offline.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const timing = { start: performance.now(), runtimeReady: 0, firstFrame: 0 };

  function setProgress(fraction, text) {
    $('fill').style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text) $('status').textContent = text;
  }

  // Emscripten reports downloads as "Downloading data... (done/total)".
  function setStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) setProgress(Number(m[1]) / Number(m[2]), 'Loading\u2026 ' + Math.round((100 * m[1]) / m[2]) + '%');
    else if (text) $('status').textContent = text.replace(/\.\.\.$/, '\u2026');
  }

  // The system's share sheet, where the browser has one (phones).
  function shareSheet(text) {
    if (!navigator.share) return 0;
    navigator.share({ title: document.title, text }).catch(() => {});
    return 1;
  }

  function copyText(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch((e) => console.warn('not copied: ' + e));
      return 1;
    }
    const area = document.createElement('textarea');
    area.value = text;
    document.body.appendChild(area);
    area.select();
    const copied = document.execCommand('copy');
    area.remove();
    return copied ? 1 : 0;
  }

  // Only web addresses, each in a new tab that cannot reach back to the game.
  function openPage(url) {
    if (!/^https?:\/\//i.test(url)) return 0;
    window.open(url, '_blank', 'noopener');  // null with noopener, opened or not
    return 1;
  }

  const phone = window.matchMedia('(pointer: coarse)').matches;
  function firstGesture() {
    window.removeEventListener('pointerdown', firstGesture, true);
    window.removeEventListener('keydown', firstGesture, true);
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state !== 'running') audio.resume().catch(() => {});
    const root = document.documentElement;
    if (phone && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    }
  }
  window.addEventListener('pointerdown', firstGesture, true);
  window.addEventListener('keydown', firstGesture, true);

  // Playing again after the game has ended goes straight to the menu (the
  // splashes were seen a moment ago); a later reload shows them again.
  const AGAIN = 'zorvane-play-again';
  $('again').addEventListener('click', () => {
    sessionStorage.setItem(AGAIN, '1');
    location.reload();
  });
  const playingAgain = sessionStorage.getItem(AGAIN) === '1';
  sessionStorage.removeItem(AGAIN);

  // --- the page covering the game ----------------------------------------------
  // Held keys and touches let go, and a running fight pauses through its own
  // pause (the program's zorvanePausePlay, as when a window loses the focus).
  const pausePlay = () => window.Module && Module.calledRun && Module._zorvanePausePlay();

  // A hidden tab (another tab, the phone's home screen) falls silent at once,
  // music and effects, and a running fight pauses. Back again, the sound
  // comes back once the program has drawn a frame (so a paused fight's music
  // stays paused) and the fight stays paused until the player resumes it.
  let silenced = null;
  document.addEventListener('visibilitychange', () => {
    const audio = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (document.hidden) {
      pausePlay();
      if (audio && audio.state === 'running') {
        silenced = audio;
        audio.suspend().catch(() => {});
      }
    } else if (silenced) {
      const resume = silenced;
      silenced = null;
      requestAnimationFrame(() => requestAnimationFrame(() => resume.resume().catch(() => {})));
    }
  });

  // A phone held upright would show a thin strip of the game with tiny
  // buttons: a "turn your phone" view covers it, the game paused beneath.
  // Where the browser can lock the orientation (fullscreen, above) the view
  // is rarely seen; elsewhere it is the only hint.
  const upright = window.matchMedia('(orientation: portrait)');
  function showTurnView() {
    const show = window.matchMedia('(pointer: coarse)').matches && upright.matches;
    if (show && $('turn').hidden) pausePlay();
    $('turn').hidden = !show;
  }
  upright.addEventListener('change', showTurnView);
  showTurnView();

  // SDL sizes its canvas on a resize only; a change of pixel density without
  // one (the window moved to a screen of another density, a zoom) is sent as
  // one. Read once a frame: not every browser reports it to media queries.
  let density = window.devicePixelRatio;
  (function watchDensity() {
    if (window.devicePixelRatio !== density) {
      density = window.devicePixelRatio;
      window.dispatchEvent(new Event('resize'));
    }
    requestAnimationFrame(watchDensity);
  })();

  // The program's debug lines would cost the page more than the game itself,
  // so it runs quiet. Development runs may pass flags of their own:
  // ?args=--fight%20--stage%203.
  const query = new URLSearchParams(location.search);
  const args = query.get('args');
  const programArgs = args ? args.split(' ').filter(Boolean) : ['--quiet'];

  // ?replay=ADDRESS plays a fight recorded on any edition (a .zrp file from
  // this page's own site) and prints whether it ends in the recorded state.
  const replay = query.get('replay');
  const REPLAY_FILE = '/replay.zrp';
  function loadReplay() {
    Module.addRunDependency('zorvane-replay');
    const done = () => Module.removeRunDependency('zorvane-replay');
    const url = new URL(replay, location.href);
    if (url.origin !== location.origin) {
      console.error('replay not loaded: ' + replay + ' is not on this site');
      return done();
    }
    fetch(url)
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
      .then((bytes) => Module.FS.writeFile(REPLAY_FILE, new Uint8Array(bytes)))
      .catch((e) => console.error('replay not loaded: ' + e))
      .finally(done);
  }
  if (replay) programArgs.push('--replay', REPLAY_FILE);

  // Online two-player games meet in a relay: ?host opens a room, ?join=CODE
  // joins the one a friend's invite names. The relay is ?relay=ws://HOST:PORT/
  // or, by default, port 8787 of this page's own host (wss:// on an https://
  // page, which the browser allows no plain ws:// from).
  const relay = query.get('relay') ||
    (location.protocol === 'https:' ? 'wss://' : 'ws://') + (location.hostname || '127.0.0.1') + ':8787/';
  const joinCode = (query.get('join') || '').trim().toUpperCase();
  if (joinCode) programArgs.push('--join', joinCode);
  else if (query.has('host')) programArgs.push('--host');
  // The main menu's online panel meets through the same relay.
  if (!replay) programArgs.push('--relay', relay);

  // The host's invite: the page's address with ?join=CODE (and the relay,
  // when the page was given one), to copy or to share; '' takes it away.
  function offerRoom(code) {
    const invite = $('invite');
    invite.hidden = !code;
    if (!code) return 1;
    const link = new URL(location.pathname, location.href);
    link.searchParams.set('join', code);
    if (query.get('relay')) link.searchParams.set('relay', relay);
    $('invite-code').textContent = code;
    $('invite-link').textContent = $('invite-link').href = link.href;
    $('invite-share').hidden = !navigator.share;
    $('invite-copy').onclick = () => copyText(link.href);
    $('invite-share').onclick = () => navigator.share({ title: document.title, url: link.href }).catch(() => {});
    return 1;
  }
  if (playingAgain && !args && !replay) programArgs.push('--skip-intro');

  window.Module = {
    canvas,
    arguments: programArgs,
    preRun: replay ? [loadReplay] : [],
    timing,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus,
    platform: { openPage, shareSheet, copyText, offerRoom },
    onGameEnded: () => ($('ended').hidden = false),
    onRuntimeInitialized() {
      timing.runtimeReady = performance.now();
      setProgress(1, 'Starting\u2026');
      // Two animation frames: the program's first frame has been drawn.
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          timing.firstFrame = performance.now();
          $('loading').hidden = true;
          canvas.focus();
        }));
    },
    onAbort(what) {
      $('loading').hidden = false;
      $('status').textContent = 'The game stopped: ' + what;
    },
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline start unavailable: ' + e));
})();

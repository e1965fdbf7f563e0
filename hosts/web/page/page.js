// The browser host: loads the wasm game, fits its picture into the window, turns pointer
// events into fingers and keys into the back key, plays the game's sound with Web Audio,
// answers the game's host calls (the leave alert as a dialog, photos as downloads) and runs
// the game in fixed 1/60 s steps on requestAnimationFrame.
//
// URL parameters: seed=N (a replayable run; default: the time); test (the page's own loop
// stays off and window.makeoverPage.step(n) moves the game, so tests are deterministic).
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const testMode = params.has('test');
  const seed = params.has('seed') ? Number(params.get('seed')) >>> 0 : Date.now() >>> 0;
  const FRAME_MS = 1000 / 60;
  // At most this many frames catch up after a stall (a slow phone, a debugger).
  const MAX_CATCH_UP = 6;
  const MAX_FINGERS = 16;

  const TOUCH = { BEGAN: 0, MOVED: 1, ENDED: 2, CANCELLED: 3 };
  const PHOTO_ALBUM = 0;
  const SOUND = {
    PLAY_MUSIC: 0, STOP_MUSIC: 1, PAUSE_MUSIC: 2, RESUME_MUSIC: 3, MUSIC_VOLUME: 4,
    PRELOAD_MUSIC: 5, PLAY_EFFECT: 6, STOP_EFFECT: 7, PAUSE_EFFECT: 8, RESUME_EFFECT: 9,
    STOP_ALL_EFFECTS: 10, PAUSE_ALL_EFFECTS: 11, RESUME_ALL_EFFECTS: 12, EFFECTS_VOLUME: 13,
    PRELOAD_EFFECT: 14, UNLOAD_EFFECT: 15,
  };

  const $ = (id) => document.getElementById(id);
  const canvas = $('game');
  const context2d = canvas.getContext('2d', { alpha: false });

  // The page's own loop (off in test mode).
  let running = false;
  let lastTime = null;
  let carried = 0;

  // What the page shows instead of the game when it cannot run.
  let failed = false;
  function fail(title, detail) {
    if (failed) return;
    failed = true;
    stopLoop();
    $('loading').hidden = true;
    $('stage').hidden = true;
    const box = $('failure');
    box.querySelector('h1').textContent = title;
    box.querySelector('p').textContent = detail;
    box.hidden = false;
    page.failure = title;
  }
  $('retry').addEventListener('click', () => location.reload());
  $('again').addEventListener('click', () => location.reload());

  let toastTimer = 0;
  function toast(text, failure) {
    const box = $('toast');
    box.textContent = text;
    box.classList.toggle('failure', !!failure);
    box.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { box.hidden = true; }, 4000);
    page.messages.push(text);
  }

  function setProgress(fraction) {
    const percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    $('loading').querySelector('.fill').style.width = percent + '%';
    $('loading').setAttribute('aria-valuenow', String(percent));
  }

  // ---- Sound ------------------------------------------------------------------------------
  // Browsers start audio only from a user gesture: until the first one, effects are dropped
  // and the music asked for is remembered and starts with the gesture.
  class WebAudioSound {
    constructor(readFile) {
      this.readFile = readFile;
      this.context = null;
      this.buffers = new Map(); // path -> Promise<AudioBuffer|null>
      this.music = null;        // { path, loop, source, startedAt, offset, paused }
      this.effects = new Map(); // id -> { path, loop, pitch, source, gain, startedAt, offset, paused }
      this.musicVolume = 1;
      this.effectsVolume = 1;
      this.suspended = false;
      this.log = [];
    }

    unlock() {
      if (this.context) return;
      const AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass) return;
      this.context = new AudioContextClass();
      this.musicGain = this.context.createGain();
      this.musicGain.gain.value = this.musicVolume;
      this.musicGain.connect(this.context.destination);
      this.effectsGain = this.context.createGain();
      this.effectsGain.gain.value = this.effectsVolume;
      this.effectsGain.connect(this.context.destination);
      if (this.music && !this.music.paused) this.startMusic();
    }

    setSuspended(suspended) {
      this.suspended = suspended;
      if (!this.context) return;
      if (suspended) this.context.suspend(); else this.context.resume();
    }

    buffer(path) {
      if (!path) return Promise.resolve(null);
      let pending = this.buffers.get(path);
      if (!pending) {
        pending = Promise.resolve().then(() => {
          const bytes = this.readFile(path);
          if (!this.context) return null;
          return this.context.decodeAudioData(bytes.slice().buffer);
        }).catch((error) => {
          console.warn('sound: cannot play ' + path + ': ' + error);
          return null;
        });
        if (this.context) this.buffers.set(path, pending);
      }
      return pending;
    }

    playSource(buffer, destination, loop, rate, offset) {
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.playbackRate.value = rate;
      source.connect(destination);
      source.start(0, buffer.duration > 0 ? offset % buffer.duration : 0);
      return source;
    }

    startMusic() {
      const music = this.music;
      if (!this.context || !music) return;
      this.buffer(music.path).then((buffer) => {
        if (!buffer || this.music !== music || music.paused || music.source) return;
        music.source = this.playSource(buffer, this.musicGain, music.loop, 1, music.offset);
        music.startedAt = this.context.currentTime - music.offset;
      });
    }

    stopSource(entry) {
      if (!entry || !entry.source) return;
      try { entry.source.stop(); } catch (e) { /* already ended */ }
      entry.source.disconnect();
      entry.source = null;
    }

    pause(entry) {
      if (!entry || entry.paused) return;
      entry.paused = true;
      if (entry.source && this.context) {
        entry.offset = Math.max(0, this.context.currentTime - entry.startedAt) * (entry.pitch || 1);
      }
      this.stopSource(entry);
    }

    startEffect(id, entry) {
      if (!this.context) return;
      this.buffer(entry.path).then((buffer) => {
        if (!buffer || this.effects.get(id) !== entry || entry.paused || entry.source) return;
        entry.source = this.playSource(buffer, entry.gain, entry.loop, entry.pitch, entry.offset);
        entry.startedAt = this.context.currentTime - entry.offset / (entry.pitch || 1);
        entry.source.onended = () => {
          if (!entry.loop && this.effects.get(id) === entry && !entry.paused) this.effects.delete(id);
        };
      });
    }

    command(c) {
      this.log.push(c);
      switch (c.op) {
        case SOUND.PLAY_MUSIC:
          this.stopSource(this.music);
          this.music = { path: c.path, loop: c.loop, source: null, startedAt: 0, offset: 0, paused: false };
          this.startMusic();
          break;
        case SOUND.STOP_MUSIC:
          this.stopSource(this.music);
          this.music = null;
          break;
        case SOUND.PAUSE_MUSIC:
          this.pause(this.music);
          break;
        case SOUND.RESUME_MUSIC:
          if (this.music && this.music.paused) {
            this.music.paused = false;
            this.startMusic();
          }
          break;
        case SOUND.MUSIC_VOLUME:
          this.musicVolume = c.volume;
          if (this.musicGain) this.musicGain.gain.value = c.volume;
          break;
        case SOUND.PRELOAD_MUSIC:
        case SOUND.PRELOAD_EFFECT:
          this.buffer(c.path);
          break;
        case SOUND.UNLOAD_EFFECT:
          this.buffers.delete(c.path);
          break;
        case SOUND.PLAY_EFFECT: {
          if (!this.context || this.suspended) break; // no gesture yet: browsers stay silent
          const gain = this.context.createGain();
          gain.gain.value = c.gain;
          let output = gain;
          if (c.pan !== 0 && this.context.createStereoPanner) {
            const panner = this.context.createStereoPanner();
            panner.pan.value = Math.max(-1, Math.min(1, c.pan));
            gain.connect(panner);
            output = panner;
          }
          output.connect(this.effectsGain);
          const entry = { path: c.path, loop: c.loop, pitch: c.pitch > 0 ? c.pitch : 1, source: null,
                          gain, startedAt: 0, offset: 0, paused: false };
          this.stopSource(this.effects.get(c.id));
          this.effects.set(c.id, entry);
          this.startEffect(c.id, entry);
          break;
        }
        case SOUND.STOP_EFFECT:
          this.stopSource(this.effects.get(c.id));
          this.effects.delete(c.id);
          break;
        case SOUND.PAUSE_EFFECT:
          this.pause(this.effects.get(c.id));
          break;
        case SOUND.RESUME_EFFECT: {
          const entry = this.effects.get(c.id);
          if (entry && entry.paused) {
            entry.paused = false;
            this.startEffect(c.id, entry);
          }
          break;
        }
        case SOUND.STOP_ALL_EFFECTS:
          for (const entry of this.effects.values()) this.stopSource(entry);
          this.effects.clear();
          break;
        case SOUND.PAUSE_ALL_EFFECTS:
          for (const entry of this.effects.values()) this.pause(entry);
          break;
        case SOUND.RESUME_ALL_EFFECTS:
          for (const [id, entry] of this.effects) {
            if (!entry.paused) continue;
            entry.paused = false;
            this.startEffect(id, entry);
          }
          break;
        case SOUND.EFFECTS_VOLUME:
          this.effectsVolume = c.volume;
          if (this.effectsGain) this.effectsGain.gain.value = c.volume;
          break;
      }
    }
  }

  // ---- The page's state, also what tests look at --------------------------------------------
  const page = {
    ready: null,      // resolves once the game runs
    seed,
    testMode,
    failure: null,
    messages: [],     // every message shown to the player
    downloads: [],    // { name, type, size } of every file offered
    frames: 0,        // frames stepped
    presented: 0,     // frames put on the canvas
    alertOpen: false,
    finished: false,
    step: (n) => stepAndPresent(n), // tests: move the game by n frames and show the result
    module: () => Module,           // QA tools: the module (its FS, the API's functions)
    sound: null,
  };
  window.makeoverPage = page;

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run the game',
         'The game needs WebAssembly, which this browser does not offer or has switched off. ' +
         'Please open the page in a current browser.');
    return;
  }

  let Module = null;
  let game = 0;
  let info = 0;       // 8 ints of scratch memory inside the module
  let gameWidth = 768, gameHeight = 1024;
  let multiTouch = false;
  let imageData = null;

  function lastError() {
    return Module ? Module.UTF8ToString(Module._makeover_last_error()) : '';
  }

  function call(name, result) {
    if (result !== 0) console.warn(name + ': ' + lastError());
    return result;
  }

  // ---- Downloads ------------------------------------------------------------------------------
  function offerDownload(bytes, name, type) {
    const blob = new Blob([bytes], { type });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    page.downloads.push({ name, type, size: bytes.length });
  }

  function baseName(path) {
    return path.slice(path.lastIndexOf('/') + 1);
  }

  // ---- What the game asks of the page ---------------------------------------------------------
  const host = {
    log(level, line) {
      (level ? console.warn : console.log)(line);
    },
    // No ads in the browser: the banner is never shown, so the game is never told it is.
    banner() {},
    interstitial() {},
    leaveAlert() {
      const dialog = $('leave-alert');
      page.alertOpen = true;
      dialog.returnValue = '';
      if (!dialog.open) dialog.showModal();
    },
    quit() {
      page.finished = true;
      stopLoop();
      sound.command({ op: SOUND.STOP_MUSIC });
      sound.command({ op: SOUND.STOP_ALL_EFFECTS });
      $('stage').hidden = true;
      $('finished').hidden = false;
      // The game ends once this callback has returned (the API refuses it from inside).
      setTimeout(() => {
        if (game) call('makeover_destroy', Module._makeover_destroy(game));
        game = 0;
      }, 0);
    },
    multiTouch(enabled) {
      multiTouch = enabled !== 0;
      if (!multiTouch) fingers.dropExtraFingers();
    },
    photoWritten(target, path) {
      let bytes;
      try {
        bytes = Module.FS.readFile(path);
      } catch (e) {
        toast('The photo could not be read back, so it was not downloaded.', true);
        return;
      }
      const name = baseName(path);
      if (target === PHOTO_ALBUM) {
        offerDownload(bytes, name, 'image/png');
        toast('Photo saved: your browser downloads it as ' + name + '.');
      } else {
        const draftName = /\.eml$/i.test(name) ? name : name.replace(/\.[^.]*$/, '') + '.eml';
        offerDownload(bytes, draftName, 'message/rfc822');
        toast('E-mail draft with the photo downloaded as ' + draftName +
              ': open it with your mail program to send it.');
      }
    },
    photoFailed(target, reason) {
      toast((target === PHOTO_ALBUM ? 'The photo was not saved: ' : 'The e-mail was not written: ') +
            reason, true);
    },
    sound(c) {
      sound.command(c);
    },
  };

  const sound = new WebAudioSound((path) => Module.FS.readFile(path));
  page.sound = sound;

  // The dialog's answer goes to the game at once (the next step takes it); Escape is "Stay".
  function answerLeaveAlert(leave) {
    const dialog = $('leave-alert');
    if (!page.alertOpen) return;
    page.alertOpen = false;
    if (dialog.open) dialog.close();
    if (game) call('makeover_answer_leave_alert', Module._makeover_answer_leave_alert(game, leave ? 1 : 0));
  }
  for (const button of $('leave-alert').querySelectorAll('button')) {
    button.addEventListener('click', (e) => {
      e.preventDefault();
      answerLeaveAlert(button.value === 'leave');
    });
  }
  $('leave-alert').addEventListener('cancel', (e) => {
    e.preventDefault();
    answerLeaveAlert(false);
  });

  // ---- Fitting the picture into the window ------------------------------------------------------
  // The picture keeps its 3:4 shape and fills as much of the window as it can. Its size in CSS
  // pixels is rounded to whole device pixels so that HiDPI screens scale it without a seam.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.min(window.innerWidth / gameWidth, window.innerHeight / gameHeight);
    const cssWidth = Math.max(1, Math.floor(gameWidth * scale * ratio)) / ratio;
    const cssHeight = Math.max(1, Math.floor(gameHeight * scale * ratio)) / ratio;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
  }
  window.addEventListener('resize', fit);

  // Page coordinates to game coordinates (origin bottom-left, y up), clamped to the picture.
  function toGame(clientX, clientY) {
    const rect = canvas.getBoundingClientRect();
    const x = (clientX - rect.left) / rect.width * gameWidth;
    const y = (1 - (clientY - rect.top) / rect.height) * gameHeight;
    return [Math.max(0, Math.min(gameWidth, x)), Math.max(0, Math.min(gameHeight, y))];
  }

  // ---- Fingers --------------------------------------------------------------------------------
  // Every touch or pen pointer is a finger of its own (while the game takes one finger, only
  // the first one down). The mouse is finger 0; with Ctrl held as the button goes down (and
  // the game taking several fingers) a second finger follows the mirror image of the mouse
  // about the press point, for two-finger gestures, as in the desktop host.
  const fingers = {
    byPointer: new Map(), // pointerId -> { finger, mirror: finger|null, press: [x, y] }

    free() {
      const used = new Set();
      for (const f of this.byPointer.values()) {
        used.add(f.finger);
        if (f.mirror !== null) used.add(f.mirror);
      }
      for (let i = 0; i < MAX_FINGERS; i++) if (!used.has(i)) return i;
      return -1;
    },

    touch(phase, finger, x, y) {
      if (!game) return;
      call('makeover_touch', Module._makeover_touch(game, phase, finger, x, y));
    },

    down(event) {
      if (!game || page.alertOpen || this.byPointer.has(event.pointerId)) return;
      if (event.pointerType === 'mouse' && event.button !== 0) return;
      if (!multiTouch && this.byPointer.size > 0) return;
      const finger = this.free();
      if (finger < 0) return;
      const [x, y] = toGame(event.clientX, event.clientY);
      const entry = { finger, mirror: null, press: [x, y] };
      this.byPointer.set(event.pointerId, entry);
      this.touch(TOUCH.BEGAN, finger, x, y);
      if (event.pointerType === 'mouse' && event.ctrlKey && multiTouch) {
        entry.mirror = this.free();
        if (entry.mirror >= 0) this.touch(TOUCH.BEGAN, entry.mirror, x, y);
        else entry.mirror = null;
      }
      canvas.setPointerCapture(event.pointerId);
    },

    move(event) {
      const entry = this.byPointer.get(event.pointerId);
      if (!entry) return;
      const [x, y] = toGame(event.clientX, event.clientY);
      this.touch(TOUCH.MOVED, entry.finger, x, y);
      if (entry.mirror !== null) this.touch(TOUCH.MOVED, entry.mirror, ...this.mirrored(entry, x, y));
    },

    up(event, phase) {
      const entry = this.byPointer.get(event.pointerId);
      if (!entry) return;
      this.byPointer.delete(event.pointerId);
      const [x, y] = toGame(event.clientX, event.clientY);
      this.touch(phase, entry.finger, x, y);
      if (entry.mirror !== null) this.touch(phase, entry.mirror, ...this.mirrored(entry, x, y));
    },

    mirrored(entry, x, y) {
      const mx = Math.max(0, Math.min(gameWidth, 2 * entry.press[0] - x));
      const my = Math.max(0, Math.min(gameHeight, 2 * entry.press[1] - y));
      return [mx, my];
    },

    // The game went back to one finger: every finger but the first is cancelled.
    dropExtraFingers() {
      let first = true;
      for (const [id, entry] of this.byPointer) {
        if (first) {
          first = false;
          if (entry.mirror !== null) {
            this.touch(TOUCH.CANCELLED, entry.mirror, ...entry.press);
            entry.mirror = null;
          }
          continue;
        }
        this.touch(TOUCH.CANCELLED, entry.finger, ...entry.press);
        this.byPointer.delete(id);
      }
    },

    cancelAll() {
      for (const entry of this.byPointer.values()) {
        this.touch(TOUCH.CANCELLED, entry.finger, ...entry.press);
        if (entry.mirror !== null) this.touch(TOUCH.CANCELLED, entry.mirror, ...entry.press);
      }
      this.byPointer.clear();
    },
  };

  function firstGesture() {
    sound.unlock();
  }

  canvas.addEventListener('pointerdown', (e) => { e.preventDefault(); firstGesture(); fingers.down(e); });
  canvas.addEventListener('pointermove', (e) => { e.preventDefault(); fingers.move(e); });
  canvas.addEventListener('pointerup', (e) => { e.preventDefault(); fingers.up(e, TOUCH.ENDED); });
  canvas.addEventListener('pointercancel', (e) => fingers.up(e, TOUCH.CANCELLED));
  // No scrolling, zooming, selecting or context menu under a finger.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange']) {
    document.addEventListener(type, (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });
  }
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('selectstart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault());
  document.addEventListener('wheel', (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
  window.addEventListener('blur', () => fingers.cancelAll());

  // Escape and Backspace are the back key (the dialog takes Escape itself while it is open).
  document.addEventListener('keydown', (e) => {
    firstGesture();
    if (e.key !== 'Escape' && e.key !== 'Backspace') return;
    e.preventDefault();
    if (!game || page.alertOpen || e.repeat) return;
    call('makeover_back_key', Module._makeover_back_key(game));
  });

  // A hidden page is the app in the background: the game's loop and its sound stop.
  document.addEventListener('visibilitychange', () => {
    if (!game) return;
    if (document.hidden) {
      fingers.cancelAll();
      call('makeover_enter_background', Module._makeover_enter_background(game));
      sound.setSuspended(true);
    } else {
      call('makeover_enter_foreground', Module._makeover_enter_foreground(game));
      sound.setSuspended(false);
      lastTime = null;
    }
  });

  // ---- Frames ---------------------------------------------------------------------------------
  function present() {
    const pixels = Module._web_draw(game, info);
    if (!pixels) {
      fail('The game stopped', 'Drawing failed: ' + lastError());
      return;
    }
    const at = info >> 2;
    const heap = Module.HEAP32;
    const width = heap[at], height = heap[at + 1], stride = heap[at + 2], changed = heap[at + 3];
    if (!changed && imageData) return;
    if (!imageData || imageData.width !== width || imageData.height !== height) {
      imageData = new ImageData(width, height);
    }
    const bytes = Module.HEAPU8;
    if (stride === width * 4) {
      imageData.data.set(bytes.subarray(pixels, pixels + stride * height));
    } else {
      for (let row = 0; row < height; row++) {
        const from = pixels + row * stride;
        imageData.data.set(bytes.subarray(from, from + width * 4), row * width * 4);
      }
    }
    context2d.putImageData(imageData, 0, 0);
    page.presented++;
  }

  function stepAndPresent(frames) {
    if (!game || failed || page.finished) return;
    if (frames > 0) {
      if (call('makeover_step', Module._makeover_step(game, frames)) !== 0) {
        fail('The game stopped', lastError());
        return;
      }
      page.frames += frames;
    }
    if (game && !page.finished) present();
  }

  function loop(now) {
    if (!running) return;
    requestAnimationFrame(loop);
    if (document.hidden) return;
    if (lastTime === null) lastTime = now;
    carried += now - lastTime;
    lastTime = now;
    let frames = Math.floor(carried / FRAME_MS);
    carried -= frames * FRAME_MS;
    if (frames > MAX_CATCH_UP) frames = MAX_CATCH_UP;
    if (frames > 0) stepAndPresent(frames);
  }
  function startLoop() {
    if (running || testMode) return;
    running = true;
    lastTime = null;
    requestAnimationFrame(loop);
  }
  function stopLoop() {
    running = false;
  }

  // ---- Loading --------------------------------------------------------------------------------
  // Before the game runs, any error means it could not be loaded (the content loader reports
  // a missing or broken file by throwing from its request's handler).
  function loadFailed(reason) {
    fail('The game could not be loaded',
         'Something it needs did not arrive: ' + reason + '. Check the connection and try again; ' +
         'once the game has loaded fully, it also plays offline.');
  }
  window.addEventListener('error', (e) => {
    if (!game) loadFailed(String(e.error && e.error.message || e.message || 'an error in the page'));
  });
  window.addEventListener('unhandledrejection', (e) => {
    if (!game) loadFailed(String(e.reason && e.reason.message || e.reason));
  });

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error('the file ' + src + ' did not arrive; check the connection'));
      document.head.appendChild(script);
    });
  }

  page.ready = loadScript('makeover.js').then(() => createMakeoverModule({
    host,
    noExitRuntime: true,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    // The preloaded content reports "Downloading data... (done/total)".
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) setProgress(Number(m[1]) / Number(m[2]));
    },
    onAbort(what) {
      fail('The game could not be loaded', String(what || 'the WebAssembly module stopped'));
    },
  })).then((instance) => {
    Module = instance;
    setProgress(1);
    info = Module._malloc(32);
    game = Module._web_create(seed, 0);
    if (!game) throw new Error('the game did not start: ' + lastError());
    const status = Module._malloc(32);
    if (Module._web_status(game, status)) {
      gameWidth = Module.HEAP32[status >> 2];
      gameHeight = Module.HEAP32[(status >> 2) + 1];
      multiTouch = Module.HEAP32[(status >> 2) + 2] !== 0;
    }
    Module._free(status);
    canvas.width = gameWidth;
    canvas.height = gameHeight;
    fit();
    $('loading').hidden = true;
    present();
    startLoop();
    return page;
  }).catch((error) => {
    loadFailed(String(error && error.message || error));
    throw error;
  });

  // Offline play: the service worker keeps every file of the game once it has loaded (tests
  // ask for it with the "offline" parameter, so that other tests always load afresh).
  if ('serviceWorker' in navigator && (!testMode || params.has('offline'))) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch((e) => {
        console.warn('offline play is not available: ' + e);
      });
    });
  }
})();

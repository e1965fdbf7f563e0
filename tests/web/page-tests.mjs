// The browser page in Debian's headless chromium, driven through the DevTools protocol with
// the page's own loop off (?test): the test steps the frames, so every run is the same.
//
//   node page-tests.mjs TEST SITE OUT [NATIVE_DRIVER]
//
// TEST is one of:
//   flow     page-flow.txt played with the mouse; every shot equals the native driver's
//            shot of the same script pixel for pixel; Web Audio started with the first
//            tap, and the menu's sound switch silences it
//   alert    the back key (Escape, Backspace) on the title opens the leave dialog; "Stay"
//            goes on, "Leave" ends
//   photo    a photo taken in a room's menu, saved and mailed, becomes two downloads (the
//            PNG and the e-mail draft), each with a message
//   squeeze  the spa up to the first acne spot squeezed with two fingers (spa-full.txt in
//            numbers, see spaSqueezeScript), played with real touch input through the
//            DevTools protocol, then the second spot squeezed with the mouse and Ctrl's
//            mirrored finger; the shots equal the native driver's
//   offline  after a first visit the page loads and plays with the server gone
//   failures without WebAssembly, or with the content missing, the page says so
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../hosts/web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [testName, siteArg, outArg, nativeDriver] = process.argv.slice(2);
if (!testName || !siteArg || !outArg) {
  console.error('usage: node page-tests.mjs flow|alert|photo|squeeze|offline SITE OUT [NATIVE_DRIVER]');
  process.exit(2);
}
const site = resolve(siteArg);
const out = resolve(outArg);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const WIDTH = 768, HEIGHT = 1024;

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const openPages = []; // their console lines are printed when a test fails

// ---- The page ----------------------------------------------------------------------------------
async function openBrowser(profile) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--mute-audio',
           '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling'],
  });
}

async function openPage(browser, url, { touch = false, before = null, expectFailure = false } = {}) {
  const page = await browser.newPage();
  if (before) await page.evaluateOnNewDocument(before);
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: touch });
  const log = [];
  page.on('console', (m) => log.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  page.log = log;
  openPages.push(page);
  await page.goto(url, { waitUntil: 'load' });
  if (expectFailure) return page;
  const ready = await page.evaluate(() =>
    window.makeoverPage.ready.then(() => null, (e) => String(e && e.message || e)));
  check(ready === null, 'the page did not start: ' + ready + '\n' + log.slice(-5).join('\n'));
  return page;
}

const step = (page, frames) => page.evaluate((n) => window.makeoverPage.step(n), frames);
const pageState = (page) => page.evaluate(() => ({
  alertOpen: window.makeoverPage.alertOpen,
  finished: window.makeoverPage.finished,
  failure: window.makeoverPage.failure,
  messages: window.makeoverPage.messages.slice(),
  downloads: window.makeoverPage.downloads.slice(),
  frames: window.makeoverPage.frames,
}));

// The canvas against a PNG (decoded by the browser itself): the count of differing pixels and
// the first of them.
async function compareCanvas(page, pngPath) {
  const png = readFileSync(pngPath).toString('base64');
  return page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const canvas = document.getElementById('game');
    if (bitmap.width !== canvas.width || bitmap.height !== canvas.height) {
      return { size: `${canvas.width}x${canvas.height} against ${bitmap.width}x${bitmap.height}` };
    }
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = scratch.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const want = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0, first = -1;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2] ||
          want[i + 3] !== got[i + 3]) {
        if (first < 0) first = i / 4;
        differing++;
      }
    }
    return { differing, first: first < 0 ? null : [first % canvas.width, Math.floor(first / canvas.width)] };
  }, png);
}

// ---- Scripts: the driver's own, in numbers --------------------------------------------------------
// The page knows no node paths, so these scripts give points as numbers. The native driver
// plays the same file (and checks its expectations); the page plays its input commands
// through real input events and compares its frame with each shot the driver wrote.
function parseScript(file) {
  const commands = [];
  readFileSync(file, 'utf8').split('\n').forEach((text, index) => {
    const words = text.replace(/(^|\s)#(?!\d).*$/, '').trim().split(/\s+/).filter(Boolean);
    if (words.length) commands.push({ words, line: index + 1 });
  });
  return commands;
}

// Finger positions exactly as the driver computes them (in float): from + (to - from) * t.
const f32 = Math.fround;
function along(from, to, t) {
  return [f32(from[0] + f32(f32(to[0] - from[0]) * t)), f32(from[1] + f32(f32(to[1] - from[1]) * t))];
}

async function playScript(page, file, nativeOut, firstInput) {
  let input = firstInput;
  let shots = 0;
  for (const { words, line } of parseScript(file)) {
    const [name, ...args] = words;
    const at = `${file}:${line}`;
    const numbers = () => args.map((a) => {
      const n = Number(a);
      check(Number.isFinite(n), `${at}: the page plays numbers only, not "${a}"`);
      return n;
    });
    const frames = (seconds) => Math.round(seconds * 60);
    switch (name) {
      case 'mark':
        // From here on the mouse plays, its next press with Ctrl (the mirrored finger 1).
        if (args[0] === 'page-ctrl-mouse') input = ctrlMouseInput(page);
        break;
      case 'seed': case 'launch': case 'expect': case 'dump':
        break; // the seed is the page's parameter; the rest is the native run's to check
      case 'wait': await step(page, frames(numbers()[0])); break;
      case 'frames': await step(page, numbers()[0]); break;
      case 'down': case 'move': case 'up': case 'cancel': {
        const [finger, x, y] = numbers();
        await input.finger(name, finger, x, y);
        break;
      }
      case 'tap': {
        const [x, y] = numbers();
        await input.finger('down', 0, x, y); await step(page, 1);
        await input.finger('up', 0, x, y); await step(page, 1);
        break;
      }
      case 'drag': {
        const [x1, y1, x2, y2, seconds] = numbers();
        const steps = Math.max(1, frames(seconds));
        await input.finger('down', 0, x1, y1);
        for (let k = 1; k <= steps; k++) {
          await input.finger('move', 0, ...along([x1, y1], [x2, y2], f32(k / steps)));
          await step(page, 1);
        }
        await input.finger('up', 0, x2, y2); await step(page, 1);
        break;
      }
      case 'key':
        check(args[0] === 'back', `${at}: only the back key`);
        await page.keyboard.press('Escape'); await step(page, 1);
        break;
      case 'shot': {
        const result = await compareCanvas(page, join(nativeOut, args[0]));
        check(!result.size, `${at}: the page's picture is ${result.size}`);
        check(result.differing === 0, `${at}: ${args[0]}: ${result.differing} pixels differ from the ` +
              `native frame, the first at ${result.first} (x, y from the top left)`);
        shots++;
        break;
      }
      default:
        throw new Error(`${at}: the page cannot play "${name}"`);
    }
  }
  return shots;
}

// Game coordinates (y up) to the page's (y down); the canvas fills the 768 x 1024 viewport.
const toPage = (x, y) => [x, HEIGHT - y];

// The mouse with Ctrl held at its next press: the page adds finger 1 at the mirror image of
// finger 0 about the press point, so the script's finger 1 must be exactly there.
function ctrlMouseInput(page) {
  const mouse = mouseInput(page);
  let press = null, last = null, ctrlNext = true;
  return {
    async finger(phase, finger, x, y) {
      if (finger === 1) {
        check(press && x === 2 * press[0] - last[0] && y === 2 * press[1] - last[1],
              `finger 1 at ${x} ${y} is not the mirror of the mouse`);
        return;
      }
      if (phase === 'down') {
        press = [x, y];
        if (ctrlNext) await page.keyboard.down('Control');
        await mouse.finger(phase, finger, x, y);
        if (ctrlNext) await page.keyboard.up('Control');
        ctrlNext = false;
      } else {
        await mouse.finger(phase, finger, x, y);
      }
      last = [x, y];
    },
  };
}

function mouseInput(page) {
  return {
    async finger(phase, finger, x, y) {
      check(finger === 0 || finger === 1, 'the mouse is one finger');
      const [px, py] = toPage(x, y);
      if (phase === 'down') {
        await page.mouse.move(px, py);
        await page.mouse.down();
      } else if (phase === 'move') {
        await page.mouse.move(px, py);
      } else {
        await page.mouse.move(px, py);
        await page.mouse.up();
      }
    },
  };
}

// Real touch points through the DevTools protocol: every finger down is sent with each event,
// as a touch screen does.
async function touchInput(page) {
  const session = await page.createCDPSession();
  const down = new Map(); // finger -> [x, y]
  const points = () => [...down].map(([id, [x, y]]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 }));
  return {
    async finger(phase, finger, x, y) {
      const point = toPage(x, y);
      let type;
      if (phase === 'down') { down.set(finger, point); type = 'touchStart'; }
      else if (phase === 'move') { down.set(finger, point); type = 'touchMove'; }
      else { down.delete(finger); type = phase === 'up' ? 'touchEnd' : 'touchCancel'; }
      await session.send('Input.dispatchTouchEvent', { type, touchPoints: points() });
    },
  };
}

function runNative(script, nativeOut) {
  check(nativeDriver && existsSync(nativeDriver), 'the native driver is needed: ' + nativeDriver);
  rmSync(nativeOut, { recursive: true, force: true });
  const run = spawnSync(nativeDriver, ['--seed', '7', '--out', nativeOut, script], { encoding: 'utf8' });
  check(run.status === 0, `the native run of ${script} failed:\n${run.stdout}${run.stderr}`);
}

// ---- The spa up to the squeeze, in numbers -------------------------------------------------------
// The squeeze needs the spa's earlier steps done (clips, wipe, sponge, spray, tweezers,
// gloves). tests/scenarios/spa-full.txt plays them by node paths; the page knows none, so
// the native driver first plays that script with a tree dump before every command that
// aims at a node, each path becomes the point it stood for there (rounded to whole pixels,
// which the page's input carries exactly), and fingers are renumbered as the page numbers
// its pointers (the lowest free). The native driver then plays the numeric script itself
// and checks its expectations, and the page plays it with touch input.
const POINT_COMMANDS = new Set(['tap', 'hold', 'drag', 'down', 'move', 'up', 'cancel']);
const isNumber = (word) => Number.isFinite(Number(word));

// The point a node path stands for in a tree dump (as the driver resolves it: the first
// match in draw order, the centre of the node's content rectangle plus the offset).
function pathPoint(tree, text) {
  let body = text[0] === '@' ? text.slice(1) : '//' + text;
  let offset = [0, 0];
  const plus = body.lastIndexOf('+');
  const tail = plus >= 0 ? /^(-?[\d.]+),(-?[\d.]+)$/.exec(body.slice(plus + 1)) : null;
  if (tail) {
    offset = [Number(tail[1]), Number(tail[2])];
    body = body.slice(0, plus);
  }
  const steps = [];
  for (const m of body.matchAll(/(\/\/?)([^/]+)/g)) steps.push({ anyDepth: m[1] === '//', word: m[2] });
  const matches = (node, word) => word[0] === '#' ? node.tag === Number(word.slice(1))
    : word[0] === '%' ? node.picture === word.slice(1) : node.name === word;
  const descendant = (node, word) => {
    for (const child of node.children || []) {
      if (matches(child, word)) return child;
      const found = descendant(child, word);
      if (found) return found;
    }
    return null;
  };
  let node = tree;
  for (const { anyDepth, word } of steps) {
    if (!node) break;
    node = anyDepth ? descendant(node, word) : (node.children || []).find((c) => matches(c, word)) || null;
  }
  check(node, `the path ${text} matches nothing in the native run`);
  const [x, y, w, h] = node.worldBox;
  return [Math.round(x + w / 2 + offset[0]), Math.round(y + h / 2 + offset[1])];
}

// Splits a point command's words into its parts: [finger?, points[], rest[]].
function pointArguments(name, args) {
  const parts = { finger: null, points: [], rest: [] };
  let i = 0;
  if (['down', 'move', 'up', 'cancel'].includes(name)) parts.finger = args[i++];
  const count = name === 'drag' ? 2 : 1;
  for (let k = 0; k < count; k++) {
    if (isNumber(args[i])) { parts.points.push([args[i], args[i + 1]]); i += 2; }
    else parts.points.push(args[i++]);
  }
  parts.rest = args.slice(i);
  return parts;
}

function spaSqueezeScript() {
  const source = join(here, '..', 'scenarios', 'spa-full.txt');
  const lines = readFileSync(source, 'utf8').split('\n');
  const first = lines.findIndex((l) => l.includes('acne1 visible == false'));
  const second = lines.findIndex((l) => l.includes('acne2 visible == false'));
  check(first > 0 && second > first, 'spa-full.txt no longer squeezes the first two acne spots');
  // The second spot is squeezed with the mouse: Ctrl at the press gives the mirrored second
  // finger, so both fingers start at the press point, halfway between the script's two.
  const mouseSqueeze = lines.slice(first + 1, second + 1);
  const at = mouseSqueeze.findIndex((l, i) => l === 'down 1 400 640' && mouseSqueeze[i + 1] === 'down 2 400 600');
  check(at >= 0, "spa-full.txt's second squeeze no longer starts at 400 640 and 400 600");
  mouseSqueeze.splice(at, 2, 'mark page-ctrl-mouse', 'down 1 400 620', 'down 2 400 620');
  const kept = [...lines.slice(0, first + 1), 'shot squeezed.png', ...mouseSqueeze, 'shot squeezed-mouse.png']
    .map((line) => line.replace(/^expect shot (\S+) .*$/, 'shot $1')); // goldens sit beside spa-full.txt

  // 1. The native run, with a tree dump before every command that aims at a node.
  const resolveOut = join(out, 'resolve');
  const probed = [];
  const dumps = new Map(); // line index -> dump file
  kept.forEach((line, index) => {
    const words = line.replace(/(^|\s)#(?!\d).*$/, '').trim().split(/\s+/).filter(Boolean);
    if (words.length && POINT_COMMANDS.has(words[0]) &&
        pointArguments(words[0], words.slice(1)).points.some((p) => typeof p === 'string')) {
      const file = `points/${index}.json`;
      dumps.set(index, file);
      probed.push(`dump tree ${file}`);
    }
    probed.push(line);
  });
  const probedScript = join(out, 'spa-probed.txt');
  writeFileSync(probedScript, probed.join('\n') + '\n');
  runNative(probedScript, resolveOut);

  // 2. Paths to numbers, fingers renumbered.
  const pageFinger = new Map(); // the script's finger -> the page's
  const numeric = kept.map((line, index) => {
    const words = line.replace(/(^|\s)#(?!\d).*$/, '').trim().split(/\s+/).filter(Boolean);
    if (!words.length || !POINT_COMMANDS.has(words[0])) return line;
    const [name, ...args] = words;
    const parts = pointArguments(name, args);
    const tree = dumps.has(index) ? JSON.parse(readFileSync(join(resolveOut, dumps.get(index)), 'utf8')) : null;
    const points = parts.points.map((p) => (typeof p === 'string' ? pathPoint(tree, p) : p).join(' '));
    let finger = [];
    if (parts.finger !== null) {
      if (name === 'down') {
        const used = new Set(pageFinger.values());
        let free = 0;
        while (used.has(free)) free++;
        pageFinger.set(parts.finger, free);
      }
      check(pageFinger.has(parts.finger), `finger ${parts.finger} is not down: ${line}`);
      finger = [pageFinger.get(parts.finger)];
      if (name === 'up' || name === 'cancel') pageFinger.delete(parts.finger);
    }
    return [name, ...finger, ...points, ...parts.rest].join(' ');
  });
  const script = join(out, 'spa-squeeze.txt');
  writeFileSync(script, numeric.join('\n') + '\n');
  return script;
}

// ---- The tests ----------------------------------------------------------------------------------
async function withServer(body, missing = []) {
  const server = await serve(site, 0, missing);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    return await body(url, server);
  } finally {
    server.close();
    server.closeAllConnections();
  }
}

const tests = {
  async flow() {
    const script = join(here, 'page-flow.txt');
    runNative(script, join(out, 'native'));
    return withServer(async (url) => {
      const browser = await openBrowser(join(out, 'profile'));
      try {
        const page = await openPage(browser, url + '?test&seed=7');
        const shots = await playScript(page, script, join(out, 'native'), mouseInput(page));
        const state = await pageState(page);
        check(!state.failure, 'the page failed: ' + state.failure);
        const sound = await page.evaluate(() => {
          const s = window.makeoverPage.sound;
          return { commands: s.log.length, started: !!s.context, music: s.musicVolume,
                   effects: s.effectsVolume, musicGain: s.musicGain && s.musicGain.gain.value,
                   effectsGain: s.effectsGain && s.effectsGain.gain.value };
        });
        check(sound.commands > 0 && sound.started, 'the page plays no sound: ' + JSON.stringify(sound));
        check(sound.music === 0 && sound.effects === 0 && sound.musicGain === 0 && sound.effectsGain === 0,
              'the menu\'s sound switch left the page audible: ' + JSON.stringify(sound));
        return `${shots} frames equal the native ones; ${sound.commands} sound commands, muted by the menu`;
      } finally {
        await browser.close();
      }
    });
  },

  async squeeze() {
    const script = spaSqueezeScript();
    runNative(script, join(out, 'native'));
    return withServer(async (url) => {
      const browser = await openBrowser(join(out, 'profile'));
      try {
        const page = await openPage(browser, url + '?test&seed=7', { touch: true });
        const shots = await playScript(page, script, join(out, 'native'), await touchInput(page));
        return `${shots} frames equal the native ones: two touch fingers squeezed the first spot, ` +
               'the mouse with Ctrl the second';
      } finally {
        await browser.close();
      }
    });
  },

  async alert() {
    return withServer(async (url) => {
      const browser = await openBrowser(join(out, 'profile'));
      try {
        const page = await openPage(browser, url + '?test&seed=7');
        await step(page, 100);
        const dialogOpen = () => page.evaluate(() => document.getElementById('leave-alert').open);
        check(!(await dialogOpen()), 'the leave dialog is open before the back key');
        await page.keyboard.press('Escape');
        await step(page, 2);
        check(await dialogOpen(), 'the back key on the title opened no leave dialog');
        const text = await page.evaluate(() => document.getElementById('leave-alert').innerText);
        check(/Leave the game\?/.test(text), 'the dialog asks: ' + text);
        await page.click('#leave-alert button[value=stay]');
        await step(page, 2);
        let state = await pageState(page);
        check(!(await dialogOpen()) && !state.finished, '"Stay" did not go on with the game');
        await page.keyboard.press('Backspace');
        await step(page, 2);
        check(await dialogOpen(), 'Backspace, the other back key, opened no dialog');
        await page.click('#leave-alert button[value=leave]');
        await step(page, 2);
        state = await pageState(page);
        check(state.finished, '"Leave" did not end the game');
        const shown = await page.evaluate(() => !document.getElementById('finished').hidden);
        check(shown, 'no goodbye after leaving');
        return 'stay goes on, leave ends the game';
      } finally {
        await browser.close();
      }
    });
  },

  async photo() {
    // The native run checks that the script's taps still reach the buttons.
    runNative(join(here, 'page-photo.txt'), join(out, 'native'));
    return withServer(async (url) => {
      const browser = await openBrowser(join(out, 'profile'));
      const downloads = join(out, 'downloads');
      rmSync(downloads, { recursive: true, force: true });
      mkdirSync(downloads, { recursive: true });
      try {
        const page = await openPage(browser, url + '?test&seed=7');
        const session = await page.createCDPSession();
        await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
        await playScript(page, join(here, 'page-photo.txt'), null, mouseInput(page));
        const state = await pageState(page);
        check(state.downloads.length === 2, 'downloads offered: ' + JSON.stringify(state.downloads));
        const [photo, mail] = state.downloads;
        check(photo.type === 'image/png' && /\.png$/.test(photo.name), 'the photo is ' + JSON.stringify(photo));
        check(mail.type === 'message/rfc822' && /\.eml$/.test(mail.name), 'the e-mail is ' + JSON.stringify(mail));
        check(state.messages.some((m) => m.includes('downloads it as ' + photo.name)),
              'no message says where the photo went: ' + JSON.stringify(state.messages));
        check(state.messages.some((m) => m.includes('downloaded as ' + mail.name)),
              'no message says where the e-mail went: ' + JSON.stringify(state.messages));
        // The browser writes the files; wait for them without the game moving.
        const arrived = (name) => existsSync(join(downloads, name)) && statSync(join(downloads, name)).size > 0;
        for (let i = 0; i < 100 && !(arrived(photo.name) && arrived(mail.name)); i++) {
          await new Promise((done) => setTimeout(done, 50));
        }
        check(arrived(photo.name) && arrived(mail.name),
              'not in the download folder: ' + readdirSync(downloads).join(', '));
        const bytes = readFileSync(join(downloads, photo.name));
        check(bytes.subarray(1, 4).toString() === 'PNG', 'the photo is no PNG');
        const draft = readFileSync(join(downloads, mail.name), 'utf8');
        check(/^Content-Type: multipart\/mixed/im.test(draft) && draft.includes('image/png'),
              'the e-mail draft has no photo attached');
        const name = photo.name;
        return `the photo arrived as ${name} (${bytes.length} bytes), the e-mail as ${mail.name}`;
      } finally {
        await browser.close();
      }
    });
  },

  async offline() {
    const profile = join(out, 'profile');
    rmSync(profile, { recursive: true, force: true });
    const browser = await openBrowser(profile);
    try {
      let url;
      await withServer(async (address) => {
        url = address;
        const page = await openPage(browser, url + '?test&offline&seed=7');
        // Installed once the service worker has stored every file.
        await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.ready;
          return registration.active && registration.active.state;
        });
        await page.close();
      });
      // The server is gone: the same address now refuses connections.
      const page = await openPage(browser, url + '?test&offline&seed=7');
      await step(page, 60);
      const state = await pageState(page);
      check(!state.failure && state.frames === 60, 'offline the page did not play: ' + JSON.stringify(state));
      const fromWorker = await page.evaluate(() => !!navigator.serviceWorker.controller);
      check(fromWorker, 'the offline page was not served by the service worker');
      return 'the page loads and plays with the server gone';
    } finally {
      await browser.close();
    }
  },
};

tests.failures = async () => {
  const failureShown = async (page) => {
    await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 15000 });
    return page.evaluate(() => document.getElementById('failure').innerText.replace(/\s+/g, ' '));
  };
  const browser = await openBrowser(join(out, 'profile'));
  try {
    const without = await withServer((url) => openPage(browser, url + '?test',
      { before: () => { delete window.WebAssembly; }, expectFailure: true }).then(failureShown));
    check(/cannot run the game/.test(without) && /WebAssembly/.test(without), 'without WebAssembly: ' + without);
    const noContent = await withServer((url) => openPage(browser, url + '?test', { expectFailure: true })
      .then(failureShown), ['makeover.data']);
    check(/could not be loaded/.test(noContent) && /makeover\.data/.test(noContent) && /Try again/.test(noContent),
          'without the content: ' + noContent);
    return 'a message, not a blank page, without WebAssembly and without the content';
  } finally {
    await browser.close();
  }
};

const test = tests[testName];
if (!test) {
  console.error('unknown test ' + testName);
  process.exit(2);
}
mkdirSync(out, { recursive: true });
try {
  console.log(`${testName}: ${await test()}`);
} catch (error) {
  console.error(`${testName}: FAILED: ${error.message}`);
  for (const page of openPages) {
    if (page.log.length) console.error('the page said:\n  ' + page.log.filter((l) => !l.startsWith("log: ")).slice(-15).join('\n  '));
  }
  process.exit(1);
}

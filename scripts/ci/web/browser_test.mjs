// browser_test.mjs PAGE_DIR OUT_DIR: plays the browser edition in headless
// Chromium by touch, in a phone-shaped landscape viewport.
//
// Serves PAGE_DIR on 127.0.0.1, waits for the main menu, closes the first
// visit's rating request by a tap on its OK button, taps START, a
// fighter, a difficulty and stage 1, holds the pad's right arrow in the
// fight and sees player 1 walk right, taps PUNCH and sees the punch (read
// back through the page's zorvaneWorldState export); hides the tab behind
// another (silence, and a paused fight on return), holds the phone upright
// (the "turn your phone" view over a paused fight) and changes the pixel
// density (3x draws at 2x); reloads and finds the progress file written on
// the first visit still there, then starts it once more with the network off
// (the service worker's cache). Any uncaught error and any console warning
// or error fails the run. Writes menu-request.png, menu.png, fight.png,
// portrait.png and timing.json into OUT_DIR; prints the first-frame and
// main-menu times and the fight's frame times.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { isBrowserNotice, launch as launchChromium, serve } from './page_kit.mjs';

const [pageDir, outDir] = process.argv.slice(2);
const GAME = { width: 1280, height: 720 };  // the game's window units
const VIEWPORT = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
// Places in game units (x right, y up from the bottom), as laid out on screen.
const PLACES = {
  start: [640, 580],
  fighterJon: [865, 360],
  easy: [640, 422],
  stage1: [256, 325],
  rightArrow: [208, 127],
  punch: [1008, 160],
};
const PROGRESS_FILE = '\\time.txt';  // the day of the first visit, written by the fighter selection

function fail(message) {
  console.error('web browser test: FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// Any uncaught error, and any console line above a log (the program's own
// warnings reach the console as warnings), fails the run, but for the
// browser's own notices (page_kit.mjs).
const problems = [];
function watch(page) {
  page.on('pageerror', (e) => problems.push('uncaught: ' + e.message));
  page.on('console', (m) => {
    const text = m.text();
    if (isBrowserNotice(text)) return;
    if (['warn', 'warning', 'error', 'assert'].includes(m.type()) || /abort|uncaught|RuntimeError|unreachable/i.test(text))
      problems.push(`console ${m.type()}: ${text}`);
  });
}

const state = (page) => page.evaluate(() =>
  window.Module && Module.calledRun && Module._zorvaneWorldState ? JSON.parse(Module.UTF8ToString(Module._zorvaneWorldState())) : null);

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (s && test(s)) return s;
    if (problems.length) fail(problems.join('\n'));
    if (Date.now() > end) fail(`timed out after ${seconds} s waiting for ${what} (scene ${s && s.scene})`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Game units to page pixels: the canvas fills the viewport and the game is
// letterboxed inside it at its own aspect.
function toPage([x, y]) {
  const s = Math.min(VIEWPORT.width / GAME.width, VIEWPORT.height / GAME.height);
  const ox = (VIEWPORT.width - GAME.width * s) / 2, oy = (VIEWPORT.height - GAME.height * s) / 2;
  return [ox + x * s, oy + (GAME.height - y) * s];
}

async function tap(page, place, holdMs = 80) {
  const [x, y] = toPage(PLACES[place]);
  await page.touchscreen.touchStart(x, y);
  await new Promise((r) => setTimeout(r, holdMs));
  await page.touchscreen.touchEnd();
}

const messageBox = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._zorvaneMessageBox())));

// The first visit's menu asks for a rating in the in-game message box; its
// OK button closes it.
async function closeMessageBox(page) {
  const end = Date.now() + 5000;
  let box = null;
  while (!(box = await messageBox(page)) && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
  if (!box) fail('the first visit shows no rating request');
  const [x, y] = toPage([box.ok.x + box.ok.width / 2, box.ok.y + box.ok.height / 2]);
  await page.touchscreen.touchStart(x, y);
  await new Promise((r) => setTimeout(r, 80));
  await page.touchscreen.touchEnd();
  for (let i = 0; i < 40 && (await messageBox(page)); ++i) await new Promise((r) => setTimeout(r, 50));
  if (await messageBox(page)) fail('a tap on OK left the message box "' + box.title + '" open');
  console.log(`message box "${box.title}" closed by a tap on OK`);
}

const player1 = (s) => s.fightLayer && s.fightLayer.children.find((c) => c.tag === 101);

async function frameTimes(page, seconds) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const gaps = [];
    let last = performance.now();
    const end = last + ms;
    function frame(now) {
      gaps.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(frame);
      else {
        gaps.sort((a, b) => a - b);
        const mean = gaps.reduce((a, b) => a + b, 0) / gaps.length;
        resolve({ frames: gaps.length, meanMs: mean, p95Ms: gaps[Math.floor(gaps.length * 0.95)], maxMs: gaps[gaps.length - 1] });
      }
    }
    requestAnimationFrame(frame);
  }), seconds * 1000);
}

const sound = (page) => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
const paused = (s) => s.globals.gamePauseEndless;

// The player's own resume: Escape, the pause key.
async function resume(page) {
  await page.keyboard.press('Escape');
  await waitFor(page, 'the fight resumed', (s) => !paused(s), 5);
}

// Another tab comes to the front: the page falls silent at once; back again,
// the fight is paused and the sound is back.
async function hiddenTab(page) {
  if ((await waitFor(page, 'the running fight', (s) => !paused(s), 5)) && (await sound(page)) !== 'running')
    fail('no sound in the fight after the first taps (' + (await sound(page)) + ')');
  const other = await page.browser().newPage();
  await other.bringToFront();
  await new Promise((r) => setTimeout(r, 500));
  if (!(await page.evaluate(() => document.hidden))) fail('the page is not hidden behind another tab');
  const silent = await sound(page);
  if (silent !== 'suspended') fail('a hidden tab still plays its sound (' + silent + ')');
  await page.bringToFront();
  await other.close();
  await waitFor(page, 'the fight paused after the hidden tab', paused, 5);
  const end = Date.now() + 5000;
  while ((await sound(page)) !== 'running' && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
  if ((await sound(page)) !== 'running') fail('the sound did not come back with the tab');
  await new Promise((r) => setTimeout(r, 500));
  if (!paused(await state(page))) fail('the fight resumed by itself after the hidden tab');
  console.log('hidden tab: silent while hidden, fight paused and sound back on return');
  await resume(page);
}

// Upright, a "turn your phone" view covers the page and the fight pauses;
// turned back, the view goes and the fight waits for the player.
async function heldUpright(page) {
  const turnShown = () => page.evaluate(() => !document.getElementById('turn').hidden);
  await page.setViewport({ ...VIEWPORT, width: VIEWPORT.height, height: VIEWPORT.width, isLandscape: false });
  await page.waitForFunction(() => !document.getElementById('turn').hidden, { timeout: 5000 })
    .catch(() => fail('no "turn your phone" view in portrait'));
  await waitFor(page, 'the fight paused under the portrait view', paused, 5);
  await page.screenshot({ path: join(outDir, 'portrait.png') });
  await page.setViewport(VIEWPORT);
  await page.waitForFunction(() => document.getElementById('turn').hidden, { timeout: 5000 })
    .catch(() => fail('the "turn your phone" view stays in landscape'));
  await new Promise((r) => setTimeout(r, 300));
  if (!paused(await state(page)) || (await turnShown())) fail('turned back, the fight is not left paused');
  console.log('portrait: the "turn your phone" view over a paused fight');
  await resume(page);
}

// The canvas draws at most 2 device pixels per CSS pixel, and follows a
// change of density that comes without a change of size.
async function densities(page) {
  const canvasWidth = () => page.evaluate(() => document.getElementById('canvas').width);
  const expect = async (ratio, width) => {
    await page.setViewport({ ...VIEWPORT, deviceScaleFactor: ratio });
    const end = Date.now() + 3000;
    while ((await canvasWidth()) !== width && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    if ((await canvasWidth()) !== width) fail(`at ${ratio}x density the canvas is ${await canvasWidth()} pixels wide, not ${width}`);
  };
  await expect(3, VIEWPORT.width * 2);
  await expect(1, VIEWPORT.width);
  await expect(VIEWPORT.deviceScaleFactor, VIEWPORT.width * VIEWPORT.deviceScaleFactor);
  console.log('density: 3x draws at 2x; a change of density alone resizes the canvas');
}

// --- the run ------------------------------------------------------------------------------
const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'zorvane-chromium-'));
const browser = await launchChromium(profile, VIEWPORT);
const timing = {};
try {
  const page = await browser.newPage();
  watch(page);
  await page.goto(url, { waitUntil: 'load' });
  const menu = await waitFor(page, 'the main menu', (s) => s.scene === 'MenuScene', 90);
  Object.assign(timing, await page.evaluate(() => ({ firstFrameMs: Module.timing.firstFrame, runtimeReadyMs: Module.timing.runtimeReady })));
  timing.mainMenuMs = await page.evaluate(() => performance.now());
  timing.mainMenuSimulatedS = menu.time;
  await new Promise((r) => setTimeout(r, 600));  // the menu's buttons slide in
  await page.screenshot({ path: join(outDir, 'menu-request.png') });
  await closeMessageBox(page);
  await new Promise((r) => setTimeout(r, 300));
  await page.screenshot({ path: join(outDir, 'menu.png') });

  await tap(page, 'start');
  await waitFor(page, 'the fighter selection', (s) => s.scene === 'ChooseFighter', 20);
  await new Promise((r) => setTimeout(r, 2500));  // the portraits settle
  await tap(page, 'fighterJon');
  await new Promise((r) => setTimeout(r, 1500));
  await tap(page, 'easy');
  await waitFor(page, 'the stage selection', (s) => s.scene === 'ChooseStage', 20);
  await new Promise((r) => setTimeout(r, 1500));
  await tap(page, 'stage1');
  const fight = await waitFor(page, 'the fight', (s) => s.scene === 'EndlessFightScene' && player1(s), 40);
  if (fight.globals.fighterNameEndless !== 'ryu') fail('player 1 fights as ' + fight.globals.fighterNameEndless + ', not Jon');
  await new Promise((r) => setTimeout(r, 1500));

  // Hold the right arrow: player 1 walks right.
  const before = player1(await state(page)).x;
  const [rx, ry] = toPage(PLACES.rightArrow);
  await page.touchscreen.touchStart(rx, ry);
  const walking = await waitFor(page, 'player 1 walking right', (s) => s.globals.rightEndless && player1(s).x > before + 20, 10);
  await page.touchscreen.touchEnd();
  console.log(`held right: player 1 x ${before.toFixed(1)} -> ${player1(walking).x.toFixed(1)}`);
  await new Promise((r) => setTimeout(r, 800));

  // Tap PUNCH: the punch starts (player 1 leaves idle) and charges the power meter.
  const power = (await state(page)).hud.fighterPower;
  const [px, py] = toPage(PLACES.punch);
  await page.touchscreen.touchStart(px, py);
  const punching = await waitFor(page, 'the punch', (s) => !s.globals.fighterIdleEndless && s.hud.fighterPower >= power + 10, 5);
  await page.touchscreen.touchEnd();
  console.log(`tapped punch: power ${power} -> ${punching.hud.fighterPower}, player 1 busy`);
  await page.screenshot({ path: join(outDir, 'fight.png') });
  timing.fightFrames = await frameTimes(page, 5);

  await hiddenTab(page);
  await heldUpright(page);
  await densities(page);

  // The first visit's progress file outlives a reload.
  const stored = () => page.evaluate((f) => {
    try { return Module.FS.readFile('/data/' + f, { encoding: 'utf8' }); } catch { return null; }
  }, PROGRESS_FILE);
  const written = await stored();
  if (written === null) fail('no progress file ' + PROGRESS_FILE + ' after the first visit');
  await page.waitForFunction(() => Module.dataSyncs > 0, { timeout: 10000 });
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  const again = await stored();
  if (again !== written) fail(`progress file after reload: ${JSON.stringify(again)}, before: ${JSON.stringify(written)}`);
  console.log(`progress file ${PROGRESS_FILE} kept across the reload (${JSON.stringify(written.trim())})`);
  await waitFor(page, 'the splash after the reload', (s) => s.frame > 10, 30);

  // The service worker has cached the page: it starts with the network gone.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    for (const name of names) if (await (await caches.open(name)).match('zorvane.data')) return true;
    return false;
  }, { timeout: 60000, polling: 500 });
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await waitFor(page, 'the splash offline', (s) => s.frame > 10, 60);
  await page.setOfflineMode(false);
  console.log('offline: the page started again from the service worker\'s cache');
  if (problems.length) fail(problems.join('\n'));

  writeFileSync(join(outDir, 'timing.json'), JSON.stringify(timing, null, 2) + '\n');
  const f = timing.fightFrames;
  console.log(`first frame ${(timing.firstFrameMs / 1000).toFixed(2)} s, main menu ${(timing.mainMenuMs / 1000).toFixed(2)} s ` +
    `(simulated ${timing.mainMenuSimulatedS.toFixed(2)} s); fight frames: mean ${f.meanMs.toFixed(1)} ms, p95 ${f.p95Ms.toFixed(1)} ms over ${f.frames}`);
  console.log('web browser test: ok');
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

// online_test.mjs PAGE_DIR RELAY_EXE GAME_EXE OUT_DIR: two phones play one online
// fight through the relay, in two headless Chromium browsers (a hidden page
// gets no animation frames, so each has its own, in front). The host opens
// the page with ?host&relay=...; its invite bar offers a link with
// ?join=CODE, and the guest opens that link. Each page's touches drive its
// own player: the host's pad is player 1's on the left, the guest's is
// player 2's on the right, and each walk shows on both screens. Then each
// page's pilot (touch_pilot.mjs) fights the first wave by touch, looking at
// its own page's world, until both pages cross into level 2: they must see
// the crossing at the same step and in the same state. Both play on to the
// same simulated second, where both print their state hash: they must be
// equal. Any uncaught error or console
// warning of the game's fails the run; screenshots go to OUT_DIR.
// Then a desktop and a phone: the native game (headless, keys from a script)
// hosts a room, a page joins it by ?join=CODE, the page's touches walk and
// punch player 2, and both end in the same state hash; and a desktop and a
// page leave the main menu's message box by the same keys, to one state.
// Last, a page hosts a guest spoken by hand on the relay whose goodbye has
// another state hash: the page must say the two games went apart.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { isBrowserNotice, launch, serve, startRelay } from './page_kit.mjs';
import { PADS, TouchPilot } from './touch_pilot.mjs';

const [pageDir, relayExe, gameExe, outDir] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
const GAME = { width: 1280, height: 720 };
const VIEWPORT = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true };
// Each side's pad: the host's is player 1's, the guest's player 2's.
const PAD = { host: PADS.player1, guest: PADS.player2 };
const SECONDS = 60;  // both runs end here, hashing the world

const relays = [];
const browsers = [];
const profiles = [];
const problems = [];
let watched = [];
let desktop = null;  // the native game, once it runs  // the pages, for a last look when the test fails
async function fail(message) {
  console.error('web online test: FAIL: ' + message);
  for (const [page, name] of watched) {
    const s = await state(page).catch(() => null);
    if (s) console.error(`${name}: scene ${s.scene}, time ${s.time}, level ${s.globals.levelValue}, ` +
      `enemies beaten ${s.globals.deductCopCountEndless}, player 1's health ${s.hud && s.hud.fighterHealth}`);
    await page.screenshot({ path: join(outDir, `online-${name}-failed.png`) }).catch(() => {});
  }
  for (const r of relays) r.kill('SIGKILL');
  if (desktop) desktop.kill('SIGKILL');
  process.exit(1);
}


async function openPage(url, name) {
  profiles.push(mkdtempSync(join(tmpdir(), 'zorvane-online-test-')));
  const browser = await launch(profiles[profiles.length - 1], VIEWPORT);
  browsers.push(browser);
  const page = await browser.newPage();
  page.lines = [];
  page.on('pageerror', (e) => problems.push(`${name}: uncaught: ${e.message}`));
  page.on('console', (m) => {
    const text = m.text();
    page.lines.push(text);
    if (isBrowserNotice(text)) return;
    if (['warn', 'warning', 'error', 'assert'].includes(m.type()) || /abort|uncaught|RuntimeError|unreachable/i.test(text))
      problems.push(`${name}: console ${m.type()}: ${text}`);
  });
  await page.goto(url);
  return page;
}

const state = (page) => page.evaluate(() =>
  window.Module && Module.calledRun && Module._zorvaneWorldState ? JSON.parse(Module.UTF8ToString(Module._zorvaneWorldState())) : null);

async function until(what, seconds, test) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const got = await test();
    if (got) return got;
    if (problems.length) await fail(problems.join('\n'));
    if (Date.now() > end) await fail(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

function toPage([x, y]) {
  const s = Math.min(VIEWPORT.width / GAME.width, VIEWPORT.height / GAME.height);
  const ox = (VIEWPORT.width - GAME.width * s) / 2, oy = (VIEWPORT.height - GAME.height * s) / 2;
  return [ox + x * s, oy + (GAME.height - y) * s];
}

// Holds the right arrow with one finger and taps punch with another, once.
async function walkAndPunch(page, pad) {
  const [rx, ry] = toPage(pad.right);
  const [px, py] = toPage(pad.punch);
  const session = page.touchSession || (page.touchSession = await page.target().createCDPSession());
  const touch = (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: rx, y: ry, id: 1 }]);
  await new Promise((r) => setTimeout(r, 250));
  await touch('touchStart', [{ x: rx, y: ry, id: 1 }, { x: px, y: py, id: 2 }]);
  await new Promise((r) => setTimeout(r, 80));
  await touch('touchEnd', [{ x: rx, y: ry, id: 1 }]);
  await touch('touchEnd', []);
}

// The fight's level changes a page has seen since it was first asked: the
// level, the step that first saw it and the state hash then.
const levelChanges = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._zorvaneLevelChanges())));

// Each page's pilot plays its own player by touch until both pages have
// crossed into level 2, which they must see at the same step and in the same
// state; the pilots play on until the runs end. A player 1 that falls first
// fails the test at once.
async function fightToLevelTwo(sides) {
  for (const [page] of sides) await levelChanges(page);  // watching starts here
  const pilots = sides.map(([page, pad], i) => new TouchPilot(page, i === 0 ? 101 : 9901, pad, VIEWPORT).start());
  const crossings = await until('both pages in level 2', 120, async () => {
    const stopped = pilots.find((p) => p.error);
    if (stopped) await fail(`a pilot lost its page: ${stopped.error.message}`);
    const seen = await Promise.all(sides.map(async ([page, , name]) => {
      const s = await state(page);
      if (s && s.globals.gameOverCheckEndless) await fail(`the ${name}'s game is over before level 2`);
      return (await levelChanges(page)).find((c) => c.level === 2);
    }));
    return seen.every(Boolean) && seen;
  });
  await Promise.all(sides.map(([page, , name]) => page.screenshot({ path: join(outDir, `online-${name}-level-2.png`) })));
  const [host, guest] = crossings;
  if (host.frame !== guest.frame || host.hash !== guest.hash)
    await fail(`the host crossed into level 2 at step ${host.frame} in ${host.hash}, the guest at step ${guest.frame} in ${guest.hash}`);
  const taps = pilots.map((p) => Object.entries(p.taps).map(([b, n]) => `${n} ${b}`).join(', '));
  console.log(`both pages crossed into level 2 at step ${host.frame} (${host.time.toFixed(1)} s) in the same state ${host.hash}` +
    ` (the host's touches: ${taps[0]}; the guest's: ${taps[1]})`);
  return pilots;
}

// A desktop and a page go through the same screens from the same input: the
// desktop hosts a game that starts at the main menu, whose first showing
// asks for a review. The page shows that in its window, the headless desktop
// shows nothing; the desktop's Enter, twice, leaves the menu for the fighter
// selection. Both must end in the same state (a box holding the page's input
// alone would keep the page in the menu, and both would report a desync).
async function desktopAndPageThroughTheMenu() {
  const folder = mkdtempSync(join(tmpdir(), 'zorvane-online-menu-'));
  profiles.push(folder);
  mkdirSync(join(folder, 'data'));
  writeFileSync(join(folder, 'keys.txt'), '1 key down 10\n1.1 key up 10\n1.5 key down 10\n1.6 key up 10\n');
  const seconds = 4;
  const game = spawn(gameExe, ['--headless', '--quiet', '--data-dir', join(folder, 'data'), '--host', '--relay', relay,
    '--seed', '7', '--seconds', String(seconds), '--hash', '--input', join(folder, 'keys.txt')],
  { stdio: ['ignore', 'pipe', 'pipe'] });
  desktop = game;
  let out = '', err = '';
  game.stdout.on('data', (d) => { out += d; });
  game.stderr.on('data', (d) => { err += d; });
  const ended = new Promise((resolve) => game.on('exit', resolve));
  const room = (await until('the menu desktop\'s room code', 20, () => out.match(/room ([A-Z]{6})/)))[1];
  const page = await openPage(`${origin}/?join=${room}&relay=${encodeURIComponent(relay)}` +
    `&args=${encodeURIComponent(`--quiet --seconds ${seconds} --hash`)}`, 'menu-phone');
  watched = [[page, 'menu-phone']];
  const pageHash = await until('the menu phone\'s closing hash', 60, () => page.lines.find((l) => /^[0-9a-f]{16}$/.test(l)));
  const status = await Promise.race([ended, new Promise((r) => setTimeout(() => r('still running'), 20000))]);
  if (status !== 0) await fail(`the menu desktop ended with ${status}: ${err.trim()}`);
  const desktopHash = out.trim().split('\n').pop();
  if (desktopHash !== pageHash) await fail(`through the menu, the desktop ends in ${desktopHash}, the phone in ${pageHash}`);
  console.log(`web online test: a desktop and a page left the main menu's review request by the same keys, both ending in ${pageHash}`);
}

// A guest spoken by hand on the relay, run in a blank page of `browser`: it
// greets with the host's own words, answers its pings, sends each range of
// steps the host sends as its own empty input, so the host plays on, and
// says goodbye after the host's last step with another state hash. The
// host's page is brought back in front: a hidden page gets no frames.
async function handSpokenGuest(browser, host, relay, code) {
  const page = await browser.newPage();
  await host.bringToFront();
  return page.evaluate((relay, code) => new Promise((resolve) => {
    const ws = new WebSocket(relay);
    ws.onopen = () => ws.send(`join ${code}`);
    ws.onmessage = (m) => {
      const out = [];
      for (const line of String(m.data).split('\n')) {
        const [kind, a, b] = line.split(' ');
        if (kind === 'hello' || kind === 'h') out.push(line);
        else if (kind === 'ping') out.push(`pong ${a}`);
        else if (kind === 's') out.push(`e ${a} ${a}`);
        else if (kind === 'e') out.push(`e ${a} ${b}`);
        else if (kind === 'bye') {
          const other = (BigInt(`0x${b}`) ^ 1n).toString(16).padStart(16, '0');
          out.push(`bye ${a} ${other} done`);
          resolve({ step: a, host: b, guest: other });
        }
      }
      if (out.length) ws.send(out.join('\n'));
    };
  }), relay, code);
}

// A page hears the other side's goodbye after its run's last frame: when
// the two closing states differ, it says the games went apart there, as a
// desktop does, and goes back to the main menu.
async function pageHearsTheLastState(relay, origin) {
  profiles.push(mkdtempSync(join(tmpdir(), 'zorvane-online-bye-')));
  const browser = await launch(profiles[profiles.length - 1], VIEWPORT);
  browsers.push(browser);
  const page = await browser.newPage();
  const lines = [];
  page.on('pageerror', (e) => problems.push(`bye-host: uncaught: ${e.message}`));
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    if (isBrowserNotice(text) || /went apart/.test(text)) return;
    if (['warn', 'warning', 'error', 'assert'].includes(m.type()) || /abort|uncaught|RuntimeError|unreachable/i.test(text))
      problems.push(`bye-host: console ${m.type()}: ${text}`);
  });
  await page.goto(`${origin}/?host&relay=${encodeURIComponent(relay)}&args=${encodeURIComponent(
    '--quiet --seconds 3 --hash --fight --stage 1 --difficulty 1 --seed 5')}`);
  watched = [[page, 'bye-host']];
  const code = (await until('the room code', 60, () => lines.find((l) => /room [A-Z]{6}/.test(l)))).match(/room ([A-Z]{6})/)[1];
  const bye = await Promise.race([handSpokenGuest(browser, page, relay, code),
    new Promise((r) => setTimeout(() => r(null), 60000))]);
  if (!bye) await fail('the page never said goodbye to its hand-spoken guest');
  const said = await until('the page\'s word on the two closing states', 20, () => lines.find((l) => /went apart/.test(l)));
  const expected = `zorvane: online play stopped: the two games went apart by step ${bye.step} (host ${bye.host}, guest ${bye.guest}); both keep their replays`;
  if (said !== expected) await fail(`the page said "${said}", not "${expected}"`);
  await until('the main menu after the desync', 20, async () => { const s = await state(page); return s && s.scene === 'MenuScene'; });
  console.log(`web online test: a page heard its guest's goodbye after step ${bye.step} with another state and said the games went apart`);
}

const [, port] = await startRelay(relayExe, relays);
if (!port) await fail('the relay did not start');
const relay = `ws://127.0.0.1:${port}/`;
const server = await serve(pageDir);
const origin = `http://127.0.0.1:${server.address().port}`;
const run = `--quiet --seconds ${SECONDS} --hash`;

const host = await openPage(`${origin}/?host&relay=${encodeURIComponent(relay)}&args=${encodeURIComponent(`${run} --fight --stage 1 --difficulty 1 --seed 5`)}`, 'host');
const code = (await until('the room code', 60, () => host.lines.find((l) => /room [A-Z]{6}/.test(l)))).match(/room ([A-Z]{6})/)[1];
const invite = await host.evaluate(() => !document.getElementById('invite').hidden && document.getElementById('invite-link').href);
if (!invite || new URL(invite).searchParams.get('join') !== code) await fail(`the invite bar offers ${invite}, not a link to room ${code}`);
await host.screenshot({ path: join(outDir, 'online-invite.png') });
console.log(`host: room ${code}, invite ${invite}`);

const guestUrl = new URL(invite);
guestUrl.searchParams.set('args', run);
const guest = await openPage(guestUrl.href, 'guest');
const sides = [[host, PAD.host, 'host'], [guest, PAD.guest, 'guest']];
watched = [[host, 'host'], [guest, 'guest']];
for (const [page, , name] of sides)
  await until(`the ${name}'s fight`, 90, async () => { const s = await state(page); return s && s.scene === 'EndlessFightScene'; });
if (await host.evaluate(() => !document.getElementById('invite').hidden)) await fail('the invite bar stays up in the fight');
console.log('both pages fight');

// Each page's touches move its own player, and both screens show the move:
// the host's right arrow walks player 1, the guest's walks player 2.
const fighter = (s, tag) => s && s.fightLayer && s.fightLayer.children.find((c) => c.tag === tag);
for (const [mover, pad, name, tag] of [[host, PAD.host, 'host', 101], [guest, PAD.guest, 'guest', 9901]]) {
  const before = await until(`the ${name}'s player on both screens`, 20, async () => {
    const now = await Promise.all(sides.map(async ([page]) => fighter(await state(page), tag)));
    return now.every(Boolean) && now.map((f) => f.x);
  });
  const [rx, ry] = toPage(pad.right);
  await mover.touchscreen.touchStart(rx, ry);
  await until(`the ${name}'s player walking right on both screens`, 20, async () => {
    const now = await Promise.all(sides.map(async ([page]) => fighter(await state(page), tag)));
    return now.every((f, i) => f && f.x > before[i] + 20);
  });
  await mover.touchscreen.touchEnd();
  console.log(`the ${name}'s touch walked its player right on both screens`);
}
const pilots = await fightToLevelTwo(sides);

// Both runs end at the same simulated second with their state hashes.
const hashes = [];
for (const [page, , name] of sides)
  hashes.push(await until(`the ${name}'s closing hash`, 120, () => page.lines.find((l) => /^[0-9a-f]{16}$/.test(l))));
await Promise.all(pilots.map((pilot) => pilot.stop()));
if (hashes[0] !== hashes[1]) await fail(`the host ends in ${hashes[0]}, the guest in ${hashes[1]}`);
console.log(`web online test: two pages joined room ${code} by its invite link, played by touch and ended in the same hash ${hashes[0]}`);

// The two phones are done.
for (const browser of browsers.splice(0)) await browser.close();

// A desktop hosts, a page joins: the desktop walks and punches player 1 from
// a key script (D held, V, B, then A held), the page's touches move player 2.
const scratch = mkdtempSync(join(tmpdir(), 'zorvane-online-desktop-'));
profiles.push(scratch);
mkdirSync(join(scratch, 'data'));
writeFileSync(join(scratch, 'keys.txt'),
  '0.5 key down 127\n3 key up 127\n3.2 key down 145\n3.3 key up 145\n4 key down 125\n' +
  '4.1 key up 125\n6 key down 124\n7 key up 124\n');
const DESKTOP_SECONDS = 12;
desktop = spawn(gameExe, ['--headless', '--quiet', '--data-dir', join(scratch, 'data'), '--host', '--relay', relay,
  '--fight', '--stage', '1', '--difficulty', '1', '--seed', '7', '--seconds', String(DESKTOP_SECONDS), '--hash',
  '--input', join(scratch, 'keys.txt')], { stdio: ['ignore', 'pipe', 'pipe'] });
let desktopOut = '', desktopErr = '';
desktop.stdout.on('data', (d) => { desktopOut += d; });
desktop.stderr.on('data', (d) => { desktopErr += d; });
const desktopEnd = new Promise((resolve) => desktop.on('exit', (status) => {
  if (status !== 0) problems.push(`the desktop host ended with status ${status}: ${desktopErr.trim()}`);
  resolve(status);
}));
const desktopCode = (await until('the desktop\'s room code', 20, () => desktopOut.match(/room ([A-Z]{6})/)))[1];
const phone = await openPage(`${origin}/?join=${desktopCode}&relay=${encodeURIComponent(relay)}` +
  `&args=${encodeURIComponent(`--quiet --seconds ${DESKTOP_SECONDS} --hash`)}`, 'phone');
watched = [[phone, 'phone']];
await until('the phone\'s fight', 90, async () => { const s = await state(phone); return s && s.scene === 'EndlessFightScene'; });
for (let i = 0; i < 4; ++i) await walkAndPunch(phone, PAD.guest);
const phoneHash = await until('the phone\'s closing hash', 60, () => phone.lines.find((l) => /^[0-9a-f]{16}$/.test(l)));
const status = await Promise.race([desktopEnd, new Promise((r) => setTimeout(() => r('still running'), 20000))]);
if (status !== 0) await fail(`the desktop host ended with ${status}: ${desktopErr.trim()}`);
const desktopHash = desktopOut.trim().split('\n').pop();
if (desktopHash !== phoneHash) await fail(`the desktop host ends in ${desktopHash}, the phone in ${phoneHash}`);
await phone.screenshot({ path: join(outDir, 'online-phone-with-desktop.png') });
console.log(`web online test: a desktop hosted room ${desktopCode}, a page joined it, and both ended in the same hash ${phoneHash}`);

await desktopAndPageThroughTheMenu();
await pageHearsTheLastState(relay, origin);

for (const browser of browsers) await browser.close();
server.close();
for (const r of relays) r.kill('SIGTERM');
for (const p of profiles) rmSync(p, { recursive: true, force: true });

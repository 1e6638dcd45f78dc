// replay_test.mjs PAGE_DIR NATIVE_ZORVANE WORK_DIR: fights cross between the
// desktop and the page in both directions.
//   1. a fight the desktop build records plays back in the page
//      (?replay=ADDRESS, on the page's canvas) and ends in its recorded
//      state, and the golden fight recorded on the desktop ends in the page
//      (headless) in the stored golden hash;
//   2. a fight the page records (read out of its storage) plays back on the
//      desktop build to its closing hash.
// Any console error or warning of the game's fails the run.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { isBrowserNotice, launch, serve } from './page_kit.mjs';

const [pageDir, native, work] = process.argv.slice(2);
const VIEWPORT = { width: 1280, height: 720 };
const FIGHT = ['--fight', '--team', 'ryu', '--stage', '1', '--difficulty', '2', '--seconds', '8'];
const GOLDEN = ['--fight', '--team', 'ryu', '--stage', '2', '--difficulty', '2', '--mode', '2', '--seed', '60',
  '--seconds', '60', '--input', 'tests/golden/fight60.txt'];
const goldenHash = readFileSync('tests/golden/fight60.hash', 'utf8').trim().split('\n')[0];

function fail(message) {
  console.error('web replay test: FAIL: ' + message);
  process.exit(1);
}

// 1. Recorded on the desktop, played in the page.
rmSync(work, { recursive: true, force: true });
const desktopData = join(work, 'desktop');
mkdirSync(desktopData, { recursive: true });
execFileSync(native, ['--headless', '--quiet', ...FIGHT, '--seed', '11', '--monkey', '11', '--data-dir', desktopData]);
const recorded = readdirSync(join(desktopData, 'replays')).filter((n) => n.endsWith('.zrp'));
if (!recorded.length) fail('the desktop build recorded no fight');
const goldenData = join(work, 'golden');
mkdirSync(goldenData, { recursive: true });
execFileSync(native, ['--headless', '--quiet', ...GOLDEN, '--data-dir', goldenData]);
// The golden run's last fight is the one that ends in the golden world.
const golden = readdirSync(join(goldenData, 'replays')).filter((n) => n.endsWith('.zrp')).sort().pop();

const server = await serve(pageDir, { replays: join(desktopData, 'replays'), golden: join(goldenData, 'replays') });
const origin = `http://127.0.0.1:${server.address().port}`;
const profile = mkdtempSync(join(tmpdir(), 'zorvane-replay-test-'));
const browser = await launch(profile, VIEWPORT);
const problems = [];

async function open(query, until, seconds) {
  const page = await browser.newPage();
  const lines = [];
  page.on('pageerror', (e) => problems.push('uncaught: ' + e.message));
  page.on('console', (m) => {
    lines.push(m.text());
    if (['error', 'warning', 'warn'].includes(m.type()) && !isBrowserNotice(m.text())) problems.push(m.type() + ': ' + m.text());
  });
  await page.goto(origin + '/?' + query);
  const end = Date.now() + seconds * 1000;
  while (!(await until(page, lines))) {
    if (problems.length) fail(problems.join('\n'));
    if (Date.now() > end) fail(`timed out after ${seconds} s on ?${query}; the page said:\n${lines.join('\n')}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  return { page, lines };
}

try {
  const name = recorded[0];
  const { lines } = await open('replay=' + encodeURIComponent('replays/' + name),
    (_, said) => said.some((l) => l.startsWith('replay: ')), 90);
  const verdict = lines.find((l) => l.startsWith('replay: '));
  if (!/matches the recording/.test(verdict)) fail('the desktop fight in the page: ' + verdict);
  console.log('web replay: desktop fight ' + name + ' in the page: ' + verdict);
  const said = (await open('args=--headless&replay=' + encodeURIComponent('golden/' + golden),
    (_, lines) => lines.some((l) => l.startsWith('replay: ')), 60)).lines.find((l) => l.startsWith('replay: '));
  if (!said.includes('matches the recording: ' + goldenHash)) fail('the golden fight in the page: ' + said);
  console.log('web replay: the golden fight in the page ends in ' + goldenHash);

  // 2. Recorded in the page, played on the desktop.
  const ended = (page) => page.evaluate(() => !document.getElementById('ended').hidden);
  const { page } = await open('args=' + encodeURIComponent(['--quiet', ...FIGHT, '--seed', '12', '--monkey', '12'].join(' ')), ended, 90);
  const files = await page.evaluate(() => {
    const folder = '/data/replays';
    return Module.FS.readdir(folder).filter((n) => n.endsWith('.zrp'))
      .map((n) => ({ name: n, text: Module.FS.readFile(folder + '/' + n, { encoding: 'utf8' }) }));
  });
  if (!files.length) fail('the page recorded no fight');
  const pageData = join(work, 'page');
  mkdirSync(pageData, { recursive: true });
  for (const f of files) {
    const path = join(pageData, f.name);
    writeFileSync(path, f.text);
    const verdict = execFileSync(native, ['--headless', '--replay', path]).toString().trim();
    console.log('web replay: page fight ' + f.name + ' on the desktop: ' + verdict);
  }
} catch (e) {
  fail(e.stdout || e.stderr ? `${e.stdout || ''}${e.stderr || ''}` : String(e));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

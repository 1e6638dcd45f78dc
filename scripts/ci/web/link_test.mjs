// link_test.mjs PROBE_DIR RELAY_EXE: the page's net link (the browser's
// WebSocket under engine/net) against the real relay on loopback, in
// headless Chromium: two pages meet in a room and swap 100 messages each in
// order; the relay killed closes both with the reason; an unreachable
// relay, an unusable address and a refused join each end in one line.
// PROBE_DIR holds zorvane_link_probe.js/.wasm (web/link_probe.cpp).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, serve, startRelay } from './page_kit.mjs';

const [probeDir, relayExe] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'zorvane-link-test-'));
writeFileSync(join(work, 'index.html'), `<!doctype html><meta charset="utf-8"><script>
const q = new URLSearchParams(location.search);
var Module = { arguments: q.getAll('a'), print: (t) => console.log(t), printErr: (t) => console.warn(t) };
</script><script src="probe/zorvane_link_probe.js"></script>`);

const relays = [];
function fail(message) {
  console.error('web link test: FAIL: ' + message);
  for (const r of relays) r.kill('SIGKILL');
  rmSync(work, { recursive: true, force: true });
  process.exit(1);
}


// A loopback port nothing listens on.
function closedPort() {
  return new Promise((resolve) => {
    const s = createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

const server = await serve(work, { probe: probeDir });
const origin = `http://127.0.0.1:${server.address().port}`;
// A hidden page gets no animation frames, so the host, the guest and the
// other probes each run in a browser of their own, in front.
const profiles = [];
const browsers = [];
for (let i = 0; i < 3; ++i) {
  profiles.push(mkdtempSync(join(tmpdir(), 'zorvane-link-profile-')));
  browsers.push(await launch(profiles[i], { width: 320, height: 240 }));
}
const [hostBrowser, guestBrowser, otherBrowser] = browsers;

// A page of `browser` running the probe with `args`; its console lines
// gather in .lines.
async function probe(browser, ...args) {
  const page = await browser.newPage();
  page.lines = [];
  page.on('pageerror', (e) => fail('uncaught: ' + e.message));
  page.on('console', (m) => page.lines.push(m.text()));
  await page.goto(origin + '/?' + args.map((a) => 'a=' + encodeURIComponent(a)).join('&'));
  return page;
}
async function waitFor(page, test, what) {
  const end = Date.now() + 20000;
  for (;;) {
    const line = page.lines.find(test);
    if (line !== undefined) return line;
    if (Date.now() > end) fail(`no ${what}; the page said:\n${page.lines.join('\n')}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
const said = (page, line) => waitFor(page, (l) => l === line, `"${line}"`);

const [relay, port] = await startRelay(relayExe, relays);
if (!port) fail('the relay did not start');
const address = `ws://127.0.0.1:${port}/`;

// Two pages meet and talk both ways in order.
const host = await probe(hostBrowser, 'host', address);
const code = (await waitFor(host, (l) => l.startsWith('room '), 'room code')).slice(5);
const guest = await probe(guestBrowser, 'join', address, code);
for (const page of [host, guest]) {
  await said(page, 'paired');
  await said(page, 'received 100 in order');
  const wrong = page.lines.find((l) => l.startsWith('out of order') || l.startsWith('closed'));
  if (wrong) fail(wrong);
}

// A refused join: the relay's error line, then the close with its reason.
const lost = await probe(otherBrowser, 'join', address, 'AAAAAA');
await said(lost, 'error no room AAAAAA (mistyped, or it has closed)');
await said(lost, 'closed: the relay closed the link: no room AAAAAA (mistyped, or it has closed)');

// The relay killed mid-session closes both pages' links.
relay.kill('SIGKILL');
for (const page of [host, guest]) await said(page, 'closed: lost the connection to the relay: the connection was cut');

// Nothing listening, and an address that is no relay's.
const nobody = await closedPort();
await said(await probe(otherBrowser, 'host', `ws://127.0.0.1:${nobody}/`), `closed: cannot reach the relay at 127.0.0.1:${nobody}`);
await said(await probe(otherBrowser, 'host', 'http://relay.example/'),
  'closed: "http://relay.example/" is not a relay address (expected ws://host:port/)');

for (const browser of browsers) await browser.close();
server.close();
for (const profile of profiles) rmSync(profile, { recursive: true, force: true });
rmSync(work, { recursive: true, force: true });
console.log('web link test: two pages met in a room and swapped 100 messages each in order; a refused join, the relay killed, no relay and a bad address each closed the link with its reason');

// page_kit.mjs: what the browser tests share: a static server for the page
// (with further folders mounted under their own paths), headless Chromium
// with the flags this machine needs, and the console lines that are the
// browser's own rather than the page's.
import { createServer } from 'node:http';
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves `dir` at / and each mounts[prefix] folder at /prefix/ on 127.0.0.1.
export function serve(dir, mounts = {}) {
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    let root = dir;
    for (const [prefix, folder] of Object.entries(mounts)) {
      if (path.startsWith('/' + prefix + '/')) {
        root = folder;
        path = path.slice(prefix.length + 1);
      }
    }
    const file = normalize(join(root, path));
    if (!file.startsWith(normalize(root))) return res.writeHead(403).end();
    try {
      const body = readFileSync(file);
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH');
}

export function launch(userDataDir, viewport) {
  const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required', '--user-data-dir=' + userDataDir];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, defaultViewport: viewport, protocolTimeout: 120000 });
}

// Two console lines are the browser's and not the page's: Chromium's notice
// that SDL 2.26's Web Audio output uses a ScriptProcessorNode (that SDL has
// no other way to play), and the software GL driver's note that a test's
// screenshots read the pixels back.
const BROWSER_NOTICES = [
  /^The ScriptProcessorNode is deprecated\. Use AudioWorkletNode instead\./,
  /GL Driver Message \(OpenGL, Performance, [A-Z_]+, High\): GPU stall due to ReadPixels( \(this message will no longer repeat\))?$/,
];
export const isBrowserNotice = (text) => BROWSER_NOTICES.some((notice) => notice.test(text));

// The native relay on a free loopback port, added to `relays` so a failing
// test can kill it; resolves to [process, port] (port 0 when it exited first).
export function startRelay(relayExe, relays) {
  return new Promise((resolve) => {
    const relay = spawn(relayExe, ['--address', '127.0.0.1', '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    relays.push(relay);
    let out = '';
    relay.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/listening on 127\.0\.0\.1:(\d+)/);
      if (m) resolve([relay, Number(m[1])]);
    });
    relay.on('exit', () => resolve([relay, 0]));
  });
}

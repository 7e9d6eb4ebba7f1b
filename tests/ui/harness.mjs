// Runs the real reader page in Debian's Chromium against the real host: quillory-headless speaks
// the browser's side of the bridge as JSON lines, and this harness plays that browser.
//   host stdout {"init": s}     -> an init script of the page (before the page's own script)
//   host stdout {"navigate": h} -> the page, served from a fixed origin so local storage works
//   host stdout {"eval": s}     -> run in the page, in order
//   window.chrome.webview.postMessage(obj) -> one JSON line on the host's stdin
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const HEADLESS =
  process.env.QUILLORY_HEADLESS || path.join(ROOT, 'build/release/tools/quillory-headless');
// The Windows host's private origin: the page's policy lets it import its libraries from there.
export const ORIGIN = 'https://quillory.invalid/';
// The reader's own assets as the build embeds them (served by the hosts under lib/).
export const LIB_DIR = path.resolve(path.dirname(HEADLESS), '../ui/lib');
export const SHOTS = process.env.QUILLORY_SHOTS || path.join(ROOT, 'build/ui-screenshots');
// The page's signal that a document (or its read failure) is on screen.
export const SHOWN = 'quillory:documentshown';

const CHROMIUM_FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

function chromiumPath() {
  if (process.env.QUILLORY_CHROMIUM) return process.env.QUILLORY_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('chromium not found on PATH (Debian package "chromium"); or set QUILLORY_CHROMIUM');
}

// Playwright gives every launch a fresh temporary profile (--user-data-dir) and adds --headless.
export function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_FLAGS });
}

// One browser for a test file: launched before its tests, closed after them. Returns its getter.
export function useBrowser() {
  let browser;
  before(async () => (browser = await launchBrowser()));
  after(() => browser.close());
  return () => browser;
}

// The test file's runner: each test gets a fresh reader, booted before the body and disposed after
// it; a page error fails the test, and so does any outside load when loadsNothing is set.
export function readerTests({ loadsNothing = false } = {}) {
  const browser = useBrowser();
  return async function withReader(options, body) {
    const r = await Reader.open(browser(), options);
    try {
      await r.booted();
      await body(r);
      assert.deepEqual(r.errors, [], 'page errors');
      if (loadsNothing) assert.deepEqual(r.requests, [], 'the page loaded something from outside');
    } finally {
      await r.dispose();
    }
  };
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Calls check (which may answer with a promise) every 20 ms until its value is truthy, and returns
// that value; throws failure once timeout milliseconds have gone by.
async function poll(check, failure, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(failure);
    await sleep(20);
  }
}

function serveAsset(route, file) {
  if (!file || !fs.existsSync(file)) return route.fulfill({ status: 404, body: '' });
  return route.fulfill({ body: fs.readFileSync(file), contentType: 'text/javascript; charset=utf-8' });
}

export class Reader {
  // files: {relative path: text} written into the host's working folder before it starts.
  // recent: a list stored as recentFiles.json before the start. storage: local storage values.
  // opaque: the page gets an opaque origin, as a page loaded from a string may, so the browser
  // refuses its storage. beforePage: a script run at document start, before the host's own.
  // withoutLibrary: the reader's own assets are refused, as by a host that cannot serve them.
  static async open(browser, { args = [], files = {}, recent, storage, viewport, opaque = false, beforePage,
    withoutLibrary = false } = {}) {
    const r = new Reader();
    r.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-ui-'));
    r.dataDir = path.join(r.dir, 'data', 'tervo-quillory');
    fs.mkdirSync(path.join(r.dir, 'home'));
    fs.mkdirSync(r.dataDir, { recursive: true });
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(r.dir, name)), { recursive: true });
      fs.writeFileSync(path.join(r.dir, name), text);
    }
    if (recent) {
      fs.writeFileSync(path.join(r.dataDir, 'recentFiles.json'), JSON.stringify(recent, null, 2));
    }

    r.context = await browser.newContext({ viewport: viewport || { width: 1280, height: 800 } });
    // The page's origin is a secure context, so its copy buttons use the asynchronous clipboard;
    // the tests read it back.
    await r.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: ORIGIN });
    r.page = await r.context.newPage();
    r.page.on('pageerror', (e) => r.errors.push(e.message));
    r.page.on('console', (m) => {
      if (m.type() === 'error') r.consoleErrors.push(m.text());
    });

    r.child = spawn(HEADLESS, args, {
      cwd: r.dir,
      env: { ...process.env, HOME: path.join(r.dir, 'home'), XDG_DATA_HOME: path.join(r.dir, 'data') },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    // 'close' comes after the host's output has been read to its end.
    r.exited = new Promise((resolve) => r.child.on('close', (code) => resolve(code)));
    r.child.stdin.on('error', () => {});
    createInterface({ input: r.child.stderr }).on('line', (line) => r.stderr.push(line));

    let navigate;
    const navigated = new Promise((resolve) => (navigate = resolve));
    const inits = [];
    // Every eval waits for the page to load and for the evals before it.
    let loaded;
    r.evals = new Promise((resolve) => (loaded = resolve));
    createInterface({ input: r.child.stdout }).on('line', (line) => {
      let op;
      try {
        op = JSON.parse(line);
      } catch {
        r.errors.push('host printed a line that is not JSON: ' + line.slice(0, 200));
        return;
      }
      if (typeof op.init === 'string') {
        inits.push(op.init);
      } else if (typeof op.navigate === 'string') {
        navigate(op.navigate);
      } else if (typeof op.eval === 'string') {
        r.evals = r.evals.then(() => r.page.evaluate(op.eval)).catch((e) => r.errors.push(String(e)));
      }
    });

    const html = await Promise.race([
      navigated,
      r.exited.then((code) => {
        throw new Error(`quillory-headless exited (${code}) before navigating: ${r.stderr.join('\n')}`);
      }),
    ]);
    r.html = html;

    await r.context.route('**/*', (route) => {
      const url = route.request().url();
      if (url === ORIGIN) {
        return route.fulfill({ body: html, contentType: 'text/html; charset=utf-8' });
      }
      if (url.startsWith(ORIGIN + 'lib/')) {
        r.assets.push(url.slice(ORIGIN.length));
        return serveAsset(route, withoutLibrary ? '' : path.join(LIB_DIR, url.slice(ORIGIN.length + 4)));
      }
      r.requests.push(url);
      return route.abort();
    });
    await r.page.exposeFunction('__quilloryDeliver', (json) => {
      r.sent.push(JSON.parse(json));
      r.child.stdin.write(json + '\n');
    });
    // What the browser itself offers the page: WebView2 serialises the posted object as JSON.
    await r.page.addInitScript(() => {
      const deliver = window.__quilloryDeliver;
      window.chrome = window.chrome || {};
      window.chrome.webview = { postMessage: (message) => deliver(JSON.stringify(message)) };
    });
    // Every "document shown" signal, in order, recorded from the start.
    await r.page.addInitScript((name) => {
      window.__shownDocuments = [];
      window.addEventListener(name, (e) => window.__shownDocuments.push(e.detail));
    }, SHOWN);
    if (storage) {
      await r.page.addInitScript((values) => {
        for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
      }, storage);
    }
    if (beforePage) await r.page.addInitScript({ content: beforePage });
    for (const script of inits) await r.page.addInitScript({ content: script });
    await r.page.goto(opaque ? 'data:text/html;charset=utf-8,' + encodeURIComponent(html) : ORIGIN);
    loaded();
    return r;
  }

  constructor() {
    this.sent = [];
    this.stderr = [];
    this.errors = [];
    this.consoleErrors = [];
    this.requests = [];
    this.assets = [];
  }

  // Every hostCallback call's arguments, in order.
  calls(method) {
    const all = this.sent.filter((m) => m.method === 'hostCallback').map((m) => m.params);
    return method ? all.filter((p) => p[0] === method) : all;
  }

  // Polls a page function until it returns a truthy value.
  until(fn, arg, what = String(fn), timeout = 5000) {
    return poll(() => this.page.evaluate(fn, arg), 'timed out waiting for: ' + what, timeout);
  }

  async untilCall(method, count = 1) {
    await poll(() => this.calls(method).length >= count, `timed out waiting for ${count} ${method} call(s)`);
    return this.calls(method);
  }

  // Opens a document the way the host's hand-off does and waits until the page has shown it
  // (or its read failure). Answers the signal's detail.
  async show(docPath, timeout = undefined) {
    const from = await this.shownCount();
    await this.page.evaluate((p) => window.openPath(p), docPath);
    return this.untilShown(docPath, from, timeout);
  }

  // How many documents the page has announced as shown so far.
  shownCount() {
    return this.page.evaluate(() => window.__shownDocuments.length);
  }

  // Waits for the page's "document shown" signal for docPath (any document when it is undefined),
  // counting from signal number `from`; answers its detail.
  untilShown(docPath, from = 0, timeout = 10000) {
    return this.page.evaluate(([name, docPath, from, timeout]) => new Promise((resolve, reject) => {
      const found = () => window.__shownDocuments.slice(from)
        .find((d) => docPath === undefined || d.path === docPath);
      const timer = setTimeout(() => {
        window.removeEventListener(name, listener);
        reject(new Error('no document shown: ' + docPath));
      }, timeout);
      function listener() {
        const d = found();
        if (d) {
          clearTimeout(timer);
          window.removeEventListener(name, listener);
          resolve(d);
        }
      }
      window.addEventListener(name, listener);
      listener();
    }), [SHOWN, docPath, from, timeout]);
  }

  // Waits until the page has booted: the recent list has been asked for and rendered.
  async booted() {
    await this.untilCall('getRecentFiles');
    await this.until(() => document.querySelector('#recentList').childElementCount > 0, undefined,
      'recent list rendered');
  }

  // The text of the first element the selector finds. The document lives in the article's shadow
  // root: "#content" alone is all of its text, "#content X" finds X inside it.
  text(selector) {
    return this.page.evaluate((s) => {
      const inDocument = /^#content(?:\s+(.+))?$/.exec(s);
      if (!inDocument) return document.querySelector(s).textContent;
      const root = document.getElementById('content').shadowRoot;
      return inDocument[1] ? root.querySelector(inDocument[1]).textContent : root.textContent;
    }, selector);
  }

  // Writes a file into the host's working folder, where the documents are: an editor's save.
  writeFile(name, text) {
    fs.writeFileSync(path.join(this.dir, name), text);
  }

  readData(name) {
    const file = path.join(this.dataDir, name);
    return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
  }

  logLines() {
    return (this.readData('debug.log') || '').split('\n').filter(Boolean);
  }

  // The host drains what it has queued when its input ends, then exits; its files stay readable.
  async close() {
    if (this.closing) return this.closing;
    this.closing = this.shutdown();
    return this.closing;
  }

  async shutdown() {
    this.child.stdin.end();
    const code = await Promise.race([this.exited, sleep(5000).then(() => 'timeout')]);
    if (code === 'timeout') this.child.kill('SIGKILL');
    // The host's last answers still reach the page before it goes.
    await Promise.race([this.evals, sleep(5000)]);
    await this.context.close();
    return code;
  }

  // Closes, then removes the temporary folders.
  async dispose() {
    await this.close();
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}


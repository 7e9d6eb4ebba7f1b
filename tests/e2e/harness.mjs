// Helpers for driving the real reader under the virtual display: private folders per run,
// starting and ending the program, reading its log, and a small WebDriver client.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const reader = process.env.QUILLORY_BIN || path.join(root, 'build/release/app/quillory');
export const shotsDir = process.env.QUILLORY_SHOTS || path.join(root, 'build/e2e-shots');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// `text` as a regular expression that matches exactly it.
export const escapeRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// A HOME, data folder and runtime folder of its own: each run has its own single instance.
export function makeSandbox(name) {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), `quillory-e2e-${name}-`));
  const home = path.join(base, 'home');
  const data = path.join(base, 'data');
  const runtime = path.join(base, 'run');
  for (const dir of [home, data, runtime]) fs.mkdirSync(dir, { mode: 0o700 });
  const env = {
    PATH: process.env.PATH,
    DISPLAY: process.env.DISPLAY,
    HOME: home,
    XDG_DATA_HOME: data,
    XDG_RUNTIME_DIR: runtime,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    LANG: 'C.UTF-8',
    NO_AT_BRIDGE: '1',
    MESA_SHADER_CACHE_DISABLE: 'true',
  };
  const dataDir = path.join(data, 'tervo-quillory');
  const logPath = path.join(dataDir, 'debug.log');
  const children = [];
  const groups = [];
  return {
    base,
    children,
    groups,
    home,
    env,
    dataDir,
    logPath,
    write(rel, text) {
      const p = path.join(home, rel);
      fs.mkdirSync(path.dirname(p), { recursive: true });
      fs.writeFileSync(p, text);
      return p;
    },
    log() {
      try {
        return fs.readFileSync(logPath, 'utf8');
      } catch {
        return '';
      }
    },
    // Ends whatever this sandbox started that still runs, then deletes its folders. A reader's
    // group holds the web view's helper processes too: they outlive it by a second or more and
    // may still write into its folders meanwhile, so they are ended and gone first.
    remove() {
      for (const child of children) {
        if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      }
      for (const group of groups) endGroup(group);
      fs.rmSync(base, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

// Ends every process of the group and waits until none runs (a zombie has ended: its parent
// may be this process, which cannot reap it while it waits here).
function endGroup(pgid) {
  try {
    process.kill(-pgid, 'SIGKILL');
  } catch {
    return; // none left
  }
  const pause = new Int32Array(new SharedArrayBuffer(4));
  for (let i = 0; i < 500 && groupRunning(pgid); i++) Atomics.wait(pause, 0, 0, 20);
}

function groupRunning(pgid) {
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(pid)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue;
    }
    // "pid (name) state ppid pgrp ...", where the name may hold spaces and parentheses.
    const [state, , group] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (state !== 'Z' && Number(group) === pgid) return true;
  }
  return false;
}

// Starts the reader in a process group of its own (which its web view's helpers join);
// `exited` settles with its status (or signal name).
export function start(sandbox, args, { cwd = sandbox.home, env = {} } = {}) {
  const child = spawn(reader, args, {
    cwd,
    env: { ...sandbox.env, ...env },
    stdio: ['ignore', 'ignore', 'pipe'],
    detached: true,
  });
  sandbox.children.push(child);
  sandbox.groups.push(child.pid);
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const exited = new Promise((resolve) =>
    child.on('exit', (code, signal) => resolve(code ?? signal)),
  );
  return { child, exited, stderr: () => stderr };
}

export async function waitFor(what, probe, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// Resolves with the log once `pattern` matches it.
export function waitForLog(sandbox, pattern, timeoutMs) {
  return waitFor(`log ${pattern}`, () => (pattern.test(sandbox.log()) ? sandbox.log() : null), timeoutMs);
}

export async function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out: ${what}`)), ms);
  });
  try {
    return await Promise.race([promise, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

export async function stop(run) {
  if (run.child.exitCode === null && run.child.signalCode === null) run.child.kill('SIGTERM');
  return run.exited;
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// The reader started with automation allowed, and a WebDriver session attached to it.
export async function startDriven(sandbox, args, options = {}) {
  const inspectorPort = await freePort();
  const run = start(sandbox, ['--automation', ...args], {
    ...options,
    env: { WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}` },
  });
  const driverPort = await freePort();
  // The reader's inspector server must listen before the driver can attach.
  await waitFor('inspector server', () => canConnect(inspectorPort));
  const driver = spawn('WebKitWebDriver', [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  sandbox.children.push(driver);
  let driverLog = '';
  driver.stderr.on('data', (d) => (driverLog += d));
  const driverExited = new Promise((resolve) =>
    driver.on('exit', (code, signal) => {
      if (process.env.QUILLORY_E2E_DEBUG) console.error(`WebKitWebDriver ended: ${code ?? signal}\n${driverLog}`);
      resolve(code ?? signal);
    }),
  );
  const base = `http://127.0.0.1:${driverPort}`;
  await waitFor('WebDriver', () => fetch(`${base}/status`).then((r) => r.ok, () => false));
  const created = await command(base, 'POST', '/session', { capabilities: { alwaysMatch: {} } });
  const session = new Session(`${base}/session/${created.sessionId}`);
  return {
    run,
    session,
    async end() {
      driver.kill('SIGTERM');
      await driverExited;
    },
  };
}

function canConnect(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.on('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.on('error', () => resolve(false));
  });
}

async function command(base, method, route, body) {
  const response = await fetch(base + route, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) {
    throw new Error(`WebDriver ${method} ${route}: ${JSON.stringify(answer.value)}`);
  }
  return answer.value;
}

export class Session {
  constructor(url) {
    this.url = url;
  }
  send(method, route, body) {
    return command(this.url, method, route, body);
  }
  execute(script, args = []) {
    return this.send('POST', '/execute/sync', { script, args });
  }
  // "#content X" finds X inside the document, which lives in the article's shadow root, where
  // the driver's own search does not look.
  async find(css) {
    const inDocument = /^#content\s+(.+)$/.exec(css);
    const element = inDocument
      ? await this.execute('return document.getElementById("content").shadowRoot.querySelector(arguments[0])',
        [inDocument[1]])
      : await this.send('POST', '/element', { using: 'css selector', value: css });
    if (!element) throw new Error(`no element for ${css}`);
    return Object.values(element)[0];
  }
  async click(css) {
    const id = await this.find(css);
    await this.send('POST', `/element/${id}/click`, {});
  }
  async screenshot() {
    return Buffer.from(await this.send('GET', '/screenshot'), 'base64');
  }
  closeWindow() {
    return this.send('DELETE', '/window');
  }
}

// Decodes an 8-bit RGB or RGBA PNG into { width, height, pixels: [[r, g, b], ...] }.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let colorType = 0;
  const idat = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unsupported PNG');
      colorType = data[9];
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    offset += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colorType];
  if (!channels) throw new Error(`unsupported PNG color type ${colorType}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const pixels = [];
  for (let i = 0; i < out.length; i += channels) pixels.push([out[i], out[i + 1], out[i + 2]]);
  return { width, height, pixels };
}

// How much a picture shows: distinct colours, the share not in the commonest colour, and the
// mean brightness (0 to 255).
export function pictureStats(png) {
  const { pixels } = decodePng(png);
  const counts = new Map();
  let brightness = 0;
  for (const [r, g, b] of pixels) {
    const key = (r << 16) | (g << 8) | b;
    counts.set(key, (counts.get(key) || 0) + 1);
    brightness += 0.299 * r + 0.587 * g + 0.114 * b;
  }
  let commonest = 0;
  for (const n of counts.values()) commonest = Math.max(commonest, n);
  return {
    colours: counts.size,
    nonBackground: 1 - commonest / pixels.length,
    brightness: brightness / pixels.length,
  };
}

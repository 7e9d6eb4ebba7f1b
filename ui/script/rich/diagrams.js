// Diagrams: fenced mermaid blocks become drawings. The diagram library is large, so it is loaded
// only once a document's diagram comes near the view, from the reader's own assets, into a
// worker: the page never waits on it, and a diagram that takes too long is abandoned by ending
// the worker. Its SVG goes through the sanitiser before it joins the document.
import { blockLanguage } from './code.js';
import { NEAR_VIEW } from './slices.js';

const DIAGRAM_LIBRARY = '/lib/mermaid.js';
// How long one diagram may take once the library is ready, and how long the library may take.
const DIAGRAM_MS = 5000;
const LOAD_MS = 30000;

let sequence = 0;

// One worker at a time draws the queued jobs in order. A job is {text, dark, resolve}; it
// resolves with {svg}, {error} or {timeout}.
class Drawer {
  constructor(url) {
    this.url = url;
    this.queue = [];
    this.worker = null;
    this.ready = false;
    this.current = null;
    this.timer = 0;
  }

  draw(text, dark, signal) {
    return new Promise((resolve) => {
      this.queue.push({ id: 'diagram-' + ++sequence, text, dark, signal, resolve });
      this.pump();
    });
  }

  start() {
    this.ready = false;
    try {
      this.worker = new Worker(this.url);
    } catch {
      this.fail();
      return;
    }
    this.worker.onmessage = (event) => this.answer(event.data || {});
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.fail();
    };
    this.arm(LOAD_MS, () => this.fail());
  }

  arm(ms, then) {
    clearTimeout(this.timer);
    this.timer = setTimeout(then, ms);
  }

  stop() {
    clearTimeout(this.timer);
    if (this.worker) this.worker.terminate();
    this.worker = null;
    this.ready = false;
  }

  // Ends the worker; the jobs still waiting end with nothing, as their document is gone.
  release() {
    const jobs = this.current ? [this.current, ...this.queue] : this.queue;
    this.current = null;
    this.queue = [];
    this.stop();
    for (const job of jobs) job.resolve({});
  }

  // The library did not load: every waiting job fails; the next job tries again.
  fail() {
    this.stop();
    const jobs = this.current ? [this.current, ...this.queue] : this.queue;
    this.current = null;
    this.queue = [];
    for (const job of jobs) job.resolve({ unavailable: true });
  }

  answer(message) {
    if (message.ready) {
      clearTimeout(this.timer);
      this.ready = true;
      this.pump();
      return;
    }
    if (message.failed) {
      this.fail();
      return;
    }
    const job = this.current;
    if (!job || message.id !== job.id) return;
    clearTimeout(this.timer);
    this.current = null;
    job.resolve(message.error ? { error: message.error } : { svg: String(message.svg) });
    this.pump();
  }

  pump() {
    // Jobs of a document no longer shown are dropped unsent.
    this.queue = this.queue.filter((job) => !(job.signal && job.signal.aborted) || job.resolve({}));
    if (this.current || this.queue.length === 0) return;
    if (!this.worker) {
      this.start();
      return;
    }
    if (!this.ready) return;
    const job = (this.current = this.queue.shift());
    this.worker.postMessage({ id: job.id, text: job.text, dark: job.dark });
    // A diagram that takes too long ends the worker; the jobs after it get a fresh one.
    this.arm(DIAGRAM_MS, () => {
      this.current = null;
      this.stop();
      job.resolve({ timeout: true });
      this.pump();
    });
  }
}

let drawer = null;

function libraryUrl(doc) {
  return new URL(DIAGRAM_LIBRARY, doc.location.href).href;
}

function isDark(doc) {
  return doc.body.getAttribute('data-theme') === 'dark';
}

function showDrawing(figure, fragment) {
  const svg = fragment.querySelector('svg');
  if (!svg) return false;
  svg.removeAttribute('id');
  figure.classList.remove('diagram-failed');
  figure.replaceChildren(svg);
  return true;
}

function showFailure(figure, source, text) {
  const doc = figure.ownerDocument;
  const message = doc.createElement('p');
  message.className = 'diagram-error';
  message.textContent = text;
  figure.classList.add('diagram-failed');
  figure.replaceChildren(message, source);
}

// The figure that replaces a mermaid block keeps the block as the source it shows on failure.
function figureFor(pre) {
  const figure = pre.ownerDocument.createElement('figure');
  figure.className = 'diagram diagram-pending';
  pre.replaceWith(figure);
  figure.append(pre);
  return figure;
}

async function drawOne(entry, ctx) {
  const { figure, source, text } = entry;
  const dark = isDark(figure.ownerDocument);
  const result = await drawer.draw(text, dark, ctx.signal);
  if (ctx.signal && ctx.signal.aborted) return;
  figure.classList.remove('diagram-pending');
  if (result.svg !== undefined) {
    const fragment = ctx.sanitizeDrawing(result.svg);
    if (showDrawing(figure, fragment)) {
      entry.dark = dark;
      return;
    }
    showFailure(figure, source, ctx.t('diagram.failed', { msg: 'no drawing' }));
  } else if (result.unavailable) {
    showFailure(figure, source, ctx.t('diagram.failed', { msg: ctx.t('diagram.unavailable') }));
  } else if (result.timeout) {
    showFailure(figure, source, ctx.t('diagram.timeout', { s: DIAGRAM_MS / 1000 }));
  } else {
    const error = result.error || {};
    showFailure(figure, source, ctx.t('diagram.failed', { msg: error.message || '' }));
  }
}

// Draws every mermaid block under root as it comes near the view of ctx.scrollRoot; redraws the
// drawn ones when the page theme changes. Returns a function that stops both. Nothing is loaded
// until a diagram comes near: the worker holds tens of megabytes, and a long document's
// diagrams far down need none of it until the reader gets there.
export function enhanceDiagrams(root, ctx) {
  const entries = [];
  for (const code of root.querySelectorAll('pre > code')) {
    if (blockLanguage(code).toLowerCase() !== 'mermaid') continue;
    const pre = code.parentElement;
    if (pre.parentElement && pre.parentElement.classList.contains('diagram')) continue;
    entries.push({ figure: figureFor(pre), source: pre, text: code.textContent, dark: null });
  }
  if (entries.length === 0) {
    // The library's worker holds tens of megabytes; a document without diagrams lets it go.
    if (drawer) drawer.release();
    return () => {};
  }
  const doc = entries[0].figure.ownerDocument;
  if (!drawer) drawer = new Drawer(libraryUrl(doc));
  const waiting = new Map(entries.map((entry) => [entry.figure, entry]));
  const near = new IntersectionObserver((seen) => {
    for (const sighting of seen) {
      const entry = sighting.isIntersecting && waiting.get(sighting.target);
      if (!entry) continue;
      waiting.delete(sighting.target);
      near.unobserve(sighting.target);
      drawOne(entry, ctx);
    }
  }, { root: ctx.scrollRoot || null, rootMargin: NEAR_VIEW });
  for (const entry of entries) near.observe(entry.figure);
  // Only drawings are redrawn: a failed diagram fails the same way in either theme.
  const themeWatch = new MutationObserver(() => {
    const dark = isDark(doc);
    for (const entry of entries) {
      if (entry.dark !== null && entry.dark !== dark) drawOne(entry, ctx);
    }
  });
  themeWatch.observe(doc.body, { attributes: true, attributeFilter: ['data-theme'] });
  return () => {
    near.disconnect();
    themeWatch.disconnect();
  };
}

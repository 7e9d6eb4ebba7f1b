// Code blocks: a language label and a copy button on each, and highlighting done lazily, only for
// the blocks near the view, so a document with a thousand blocks opens as fast as without it. The
// highlighter is a library of its own, loaded only for a document whose blocks name a language.
import { loadLibrary } from './library.js';
import { inSlices, NEAR_VIEW, viewOrder } from './slices.js';

const COPIED_MS = 1200;

// The language named by a code element's class, as written ("language-js" gives "js").
export function blockLanguage(code) {
  for (const name of code.classList) {
    if (name.startsWith('language-') && name.length > 9) return name.slice(9);
  }
  return '';
}

function highlightBlock(library, code) {
  if (code.dataset.highlighted) return;
  code.dataset.highlighted = 'true';
  const language = blockLanguage(code);
  const text = code.textContent;
  const fragment = library.highlightToFragment(code.ownerDocument, text, language);
  if (!fragment) return;
  code.replaceChildren(fragment);
  code.classList.add('hljs');
}

function addTools(pre, code, language, ctx) {
  const doc = pre.ownerDocument;
  const frame = doc.createElement('div');
  frame.className = 'code-block';
  const tools = doc.createElement('div');
  tools.className = 'code-tools';
  const label = doc.createElement('span');
  label.className = 'code-lang';
  label.textContent = language;
  const button = doc.createElement('button');
  button.type = 'button';
  button.className = 'code-copy';
  button.dataset.label = 'code.copy';
  button.textContent = ctx.t('code.copy');
  let restore = 0;
  button.addEventListener('click', () => {
    // The text as written: highlighting only wraps it in spans.
    ctx.copyText(code.textContent).then(() => {
      button.dataset.label = 'code.copied';
      button.textContent = ctx.t('code.copied');
      clearTimeout(restore);
      restore = setTimeout(() => {
        button.dataset.label = 'code.copy';
        button.textContent = ctx.t('code.copy');
      }, COPIED_MS);
    });
  });
  tools.append(label, button);
  pre.replaceWith(frame);
  frame.append(tools, pre);
}

// Adds the label and button to every code block under root and highlights those near the view of
// scrollRoot as they come near. The tools go on a slice at a time, nearest the view first, so a
// document with thousands of blocks keeps answering the reader meanwhile; ctx.signal stops them.
// Returns a function that stops the highlighting.
export function enhanceCode(root, ctx) {
  const blocks = [];
  for (const code of root.querySelectorAll('pre > code')) {
    const pre = code.parentElement;
    if (pre.parentElement && pre.parentElement.classList.contains('code-block')) continue;
    if (blockLanguage(code).toLowerCase() === 'mermaid') continue;
    blocks.push(code);
  }
  let stopped = false;
  let library = null;
  let observer = null;
  // Named blocks that have their tools and wait for the highlighter.
  const waiting = [];
  const watch = (code) => {
    if (library.knownLanguage(blockLanguage(code))) observer.observe(code);
  };
  inSlices(viewOrder(blocks, ctx.scrollRoot), (code) => {
    const language = blockLanguage(code);
    addTools(code.parentElement, code, language, ctx);
    if (!language) return;
    if (observer) watch(code);
    else waiting.push(code);
  }, ctx.signal);
  if (!blocks.some((code) => blockLanguage(code) !== '')) return () => {};
  loadLibrary('highlight.js').then((loaded) => {
    if (stopped || !loaded) return;
    library = loaded;
    observer = new IntersectionObserver((entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        observer.unobserve(entry.target);
        highlightBlock(library, entry.target);
      }
    }, { root: ctx.scrollRoot || null, rootMargin: NEAR_VIEW });
    for (const code of waiting.splice(0)) watch(code);
  });
  return () => {
    stopped = true;
    if (observer) observer.disconnect();
  };
}

// Puts the button texts into the current language.
export function relabelCode(root, t) {
  for (const button of root.querySelectorAll('.code-copy')) {
    button.textContent = t(button.dataset.label);
  }
}

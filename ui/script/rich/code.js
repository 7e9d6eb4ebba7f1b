// Code blocks: a language label and a copy button on each, and highlighting done lazily, only for
// the blocks near the view, so a document with a thousand blocks opens as fast as without it. The
// highlighter is a library of its own, loaded only for a document whose blocks name a language.
//
// The frames and their tools lines go on in each part before it is attached: the engine then lays
// them out with the part. Framing the blocks of a document already laid out moved every block into
// a new box, and each frame after such a change laid out the moved code again (a 10 MB document:
// 100-200 ms a frame for seconds after it was in, so PageDown waited). The line's label and button
// are put in only as the block comes near the view (or the document is printed): the line keeps
// its height without them, so nothing moves, and a laid-out label and button cost the engine
// about 10 KB a block (a 10 MB document with 8,831 blocks: 84 MiB).
import { onCodeNearView, recheckCodeNearView } from '../code_scrolling.js';
import { loadLibrary } from './library.js';

const COPIED_MS = 1200;
// Highlighting near the view goes on in the next frame once this much of a frame is spent on it.
const HIGHLIGHT_MS = 8;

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

// The interface texts (t(key)), from the page's wiring (wireCodeCopy).
let translate = null;

function addFrame(pre) {
  const doc = pre.ownerDocument;
  const frame = doc.createElement('div');
  frame.className = 'code-block';
  const tools = doc.createElement('div');
  tools.className = 'code-tools';
  pre.replaceWith(frame);
  frame.append(tools, pre);
}

// The label and button into the tools line before a framed block, once.
function fillTools(pre) {
  const tools = pre.previousElementSibling;
  const code = pre.firstElementChild;
  if (!translate || !tools || tools.firstChild || !tools.classList.contains('code-tools') || !code) return;
  const doc = pre.ownerDocument;
  const label = doc.createElement('span');
  label.className = 'code-lang';
  label.textContent = blockLanguage(code);
  const button = doc.createElement('button');
  button.type = 'button';
  button.className = 'code-copy';
  button.dataset.label = 'code.copy';
  button.textContent = translate('code.copy');
  tools.append(label, button);
}

// Frames every code block under root (a part not attached yet, or a document) that has no frame,
// with an empty tools line; diagrams' blocks are left to the diagrams.
export function frameCodeBlocks(root) {
  for (const code of root.querySelectorAll('pre > code')) {
    const pre = code.parentElement;
    if (pre.parentElement && pre.parentElement.classList.contains('code-block')) continue;
    if (blockLanguage(code).toLowerCase() === 'mermaid') continue;
    addFrame(pre);
  }
}

onCodeNearView((blocks) => {
  for (const pre of blocks) fillTools(pre);
  return true;
});

// Every block's label and button under root, far from the view too (for printing).
export function fillAllCodeTools(root) {
  for (const tools of root.querySelectorAll('.code-tools:empty')) fillTools(tools.nextElementSibling);
}

// One listener for all the copy buttons under root; ctx: t(key) and copyText(text) (a promise).
export function wireCodeCopy(root, ctx) {
  translate = ctx.t;
  const restore = new WeakMap();
  root.addEventListener('click', (event) => {
    const button = event.target instanceof Element ? event.target.closest('button.code-copy') : null;
    const code = button && button.closest('.code-block')?.querySelector(':scope > pre > code');
    if (!code || !root.contains(button)) return;
    // The text as written: highlighting only wraps it in spans.
    ctx.copyText(code.textContent).then(() => {
      button.dataset.label = 'code.copied';
      button.textContent = ctx.t('code.copied');
      clearTimeout(restore.get(button));
      restore.set(button, setTimeout(() => {
        button.dataset.label = 'code.copy';
        button.textContent = ctx.t('code.copy');
      }, COPIED_MS));
    });
  });
}

// The highlighter working on the shown document, if any: blocks near the view are handed to it.
let highlighter = null;

onCodeNearView((blocks) => {
  if (!highlighter) return true;
  const end = performance.now() + HIGHLIGHT_MS;
  for (const pre of blocks) {
    const code = pre.firstElementChild;
    if (!code || code.localName !== 'code' || code.dataset.highlighted) continue;
    if (!highlighter.knownLanguage(blockLanguage(code))) continue;
    if (performance.now() >= end) return false;
    highlightBlock(highlighter, code);
  }
  return true;
});

// Highlights the named code blocks under root as they come near the view (their tools came with
// their part). Returns a function that stops the highlighting.
export function enhanceCode(root) {
  let stopped = false;
  const stop = () => {
    stopped = true;
    if (highlighter && highlighter.root === root) highlighter = null;
  };
  if (!root.querySelector('pre > code[class*="language-"]:not(.language-mermaid)')) return stop;
  loadLibrary('highlight.js').then((library) => {
    if (stopped || !library) return;
    highlighter = { root, knownLanguage: library.knownLanguage, highlightToFragment: library.highlightToFragment };
    recheckCodeNearView();
  });
  return stop;
}

// Puts the button texts into the current language.
export function relabelCode(root, t) {
  for (const button of root.querySelectorAll('.code-copy')) {
    button.textContent = t(button.dataset.label);
  }
}

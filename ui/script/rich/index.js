// Document enhancements, run on each document once it is shown: footnotes, code highlighting,
// math, diagrams and pictures (code blocks' tools and alerts' titles go on in each part before it
// is attached, see documents.js). They work on the document root only and add their texts in the
// interface language, following it when it changes.
import { copyText } from '../clipboard.js';
import { documentRoot, SHOWN_EVENT } from '../documents.js';
import { el } from '../elements.js';
import { onLanguageApplied, t } from '../i18n.js';
import { sanitizeDrawing } from '../sanitize.js';
import { relabelAlerts } from './alerts.js';
import { enhanceCode, fillAllCodeTools, relabelCode, wireCodeCopy } from './code.js';
import { enhanceDiagrams } from './diagrams.js';
import { enhanceFootnotes, relabelFootnotes } from './footnotes.js';
import { enableLightbox, relabelLightbox } from './lightbox.js';
import { typesetMath } from './math.js';
import DOCUMENT_CSS from './document.css';

// ctx: t(key, values) for interface texts, copyText(text) (a promise), sanitizeDrawing(svg) (a
// fragment) and scrollRoot, the scrolling area. Returns a function that stops the work still going
// on for this document.
export function enhanceDocument(root, ctx) {
  const controller = new AbortController();
  const full = { ...ctx, signal: controller.signal };
  // The formulas are ordered by where they are on screen while the layout is still the painted one.
  const math = typesetMath(root, full);
  enhanceFootnotes(root, ctx.t);
  const stopDiagrams = enhanceDiagrams(root, full);
  const stopCode = enhanceCode(root);
  math.start();
  enableLightbox(root, ctx.t);
  return () => {
    controller.abort();
    stopCode();
    stopDiagrams();
  };
}

// Puts the texts the enhancements added into the current interface language.
export function relabelDocument(root, t) {
  relabelAlerts(root, t);
  relabelCode(root, t);
  relabelFootnotes(root, t);
  relabelLightbox(t);
}

const styled = new WeakSet();

// The enhancements' stylesheet, adopted once by the scope that holds the document (the page
// itself, or the document's own shadow root).
function styleScope(root) {
  const scope = root.getRootNode();
  if (styled.has(scope) || typeof CSSStyleSheet !== 'function' || !('adoptedStyleSheets' in scope)) return;
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(DOCUMENT_CSS);
  scope.adoptedStyleSheets = [...scope.adoptedStyleSheets, sheet];
  styled.add(scope);
}

export function wireEnhancements() {
  // Adopted before the first document is attached, so its first paint already has the room the
  // enhancements take; again for each document, in case it comes in a scope of its own.
  styleScope(documentRoot());
  wireCodeCopy(documentRoot(), { t, copyText });
  // A printed document shows every code block's label, far from the view too.
  window.addEventListener('beforeprint', () => fillAllCodeTools(documentRoot()));
  let stop = () => {};
  window.addEventListener(SHOWN_EVENT, (event) => {
    stop();
    stop = () => {};
    if (event.detail && event.detail.failed) return;
    styleScope(documentRoot());
    stop = enhanceDocument(documentRoot(), {
      t, copyText, sanitizeDrawing, scrollRoot: el.contentWrap,
    });
  });
  onLanguageApplied(() => relabelDocument(documentRoot(), t));
}

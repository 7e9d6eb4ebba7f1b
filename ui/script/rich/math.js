// Math: the engine marks formulas as spans of TeX text; they are typeset to MathML, which both
// web views draw natively. A formula that does not parse keeps its source, marked quietly, with
// the parser's message as its tooltip. The typesetter is a library of its own, loaded only for a
// document with formulas.
import { loadLibrary } from './library.js';
import { inSlices, viewOrder } from './slices.js';

// The parser's message without the excerpt it appends, which marks the place with combining
// underlines that read poorly in a tooltip.
function errorText(error) {
  const message = error && error.message ? String(error.message).trim() : String(error);
  return message.replace(/^ParseError:\s*/, '').split('\n')[0].replace(/:\s*$/, '');
}

// Typesets one formula span in place with the library; on failure the span keeps its text and
// carries the error.
function typesetFormula(library, span) {
  if (span.dataset.typeset) return;
  span.dataset.typeset = 'true';
  const tex = span.textContent;
  const display = span.classList.contains('math-display');
  const holder = span.ownerDocument.createElement('span');
  try {
    library.renderFormula(tex, holder, display);
  } catch (error) {
    span.classList.add('math-error');
    span.title = errorText(error);
    return;
  }
  span.replaceChildren(...holder.childNodes);
}

// Typesets every formula under root, nearest the view first, in slices. The order is taken at
// once; start() loads the typesetter, begins the work and answers a promise of its end. Without
// the typesetter the formulas keep their source.
export function typesetMath(root, { scrollRoot, signal } = {}) {
  const spans = [...root.querySelectorAll('span.math')].filter((s) => !s.dataset.typeset);
  const order = spans.length > 0 ? viewOrder(spans, scrollRoot) : [];
  return {
    start: () => order.length === 0 ? Promise.resolve() : loadLibrary('math.js').then((library) => {
      if (!library || (signal && signal.aborted)) return;
      return inSlices(order, (span) => typesetFormula(library, span), signal);
    }),
  };
}

// Alerts: the engine gives an alert quote its kind as a class; each gets a title line with the
// kind's icon and name in the interface language.
import { icon } from './icons.js';

const KINDS = ['note', 'tip', 'important', 'warning', 'caution'];
// One query for every kind: each query walks the whole part.
const QUOTES = KINDS.map((kind) => 'blockquote.markdown-alert-' + kind).join(', ');

export function enhanceAlerts(root, t) {
  for (const quote of root.querySelectorAll(QUOTES)) {
    if (quote.querySelector(':scope > .markdown-alert-title')) continue;
    const kind = KINDS.find((name) => quote.classList.contains('markdown-alert-' + name));
    const doc = quote.ownerDocument;
    const title = doc.createElement('div');
    title.className = 'markdown-alert-title';
    const name = doc.createElement('span');
    name.dataset.label = 'alert.' + kind;
    name.textContent = t(name.dataset.label);
    title.append(icon(doc, kind), name);
    quote.prepend(title);
  }
}

export function relabelAlerts(root, t) {
  for (const name of root.querySelectorAll('.markdown-alert-title > [data-label]')) {
    name.textContent = t(name.dataset.label);
  }
}

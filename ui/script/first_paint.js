// A start with a document keeps the page out of sight until the document's first part takes the
// screen, so that the web view styles, lays out and paints the page once, with the document,
// rather than first alone while the document waits behind that frame. A document slow to come
// still has its name and loading indicator shown after HOLD_MS.
const HOLD_MS = 250;

export function holdFirstPaint() {
  document.body.classList.add('starting');
  setTimeout(releaseFirstPaint, HOLD_MS);
}

export function releaseFirstPaint() {
  document.body.classList.remove('starting');
}

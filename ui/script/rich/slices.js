// Work on many elements of a document without holding the page: the elements nearest the view go
// first, then the rest in document order, in short slices with the event loop running between.
const SLICE_MS = 8;

// How far outside the visible area the work meant for what the reader sees is done ahead of
// them (an IntersectionObserver's root margin).
export const NEAR_VIEW = '1200px 0px';

// The elements in the order to work on them: those in the visible part of scrollRoot first, then
// those below it, then those above it nearest first.
export function viewOrder(elements, scrollRoot) {
  if (!scrollRoot || elements.length < 2) return elements;
  const view = scrollRoot.getBoundingClientRect();
  const inView = [];
  const below = [];
  const above = [];
  for (const element of elements) {
    const box = element.getBoundingClientRect();
    if (box.bottom < view.top) above.push(element);
    else if (box.top > view.bottom) below.push(element);
    else inView.push(element);
  }
  return inView.concat(below, above.reverse());
}

// Calls work(element) for each element, a slice at a time, until done or signal aborts.
// Resolves when all are done (or abandoned).
export function inSlices(elements, work, signal) {
  return new Promise((resolve) => {
    let next = 0;
    const slice = () => {
      const end = performance.now() + SLICE_MS;
      while (next < elements.length) {
        if (signal && signal.aborted) return resolve();
        work(elements[next++]);
        // A hidden page's timers may wait a second or more each; there it all goes in one pass.
        if (performance.now() >= end && document.hidden !== true) break;
      }
      if (next >= elements.length) resolve();
      else setTimeout(slice, 0);
    };
    slice();
  });
}

// The reading place: the block at the top of the view and how far into it the view starts. A
// place is kept by block, not by pixels, so text added or removed above it moves nothing; the
// block is found again by its kind and first words, nearest to where it was.
import { el } from './elements.js';
import { current, documentRoot } from './documents.js';
import { send } from './host.js';
import { blocksOf } from './parts.js';

const KEY_CHARS = 80;
// How far from its old index a block is looked for; beyond that the old index is taken.
const MAX_DISTANCE = 2000;
const CONTAINERS = new Set(['DIV', 'SECTION', 'ARTICLE', 'MAIN']);

// The document's top-level blocks. A document wrapped in one container is looked into.
function blocks() {
  let list = blocksOf(documentRoot());
  while (list.length === 1 && CONTAINERS.has(list[0].tagName)) {
    list = list[0].children;
  }
  return list;
}

function blockKey(block) {
  return block.tagName + ':' + (block.textContent || '').replace(/\s+/g, ' ').trim().slice(0, KEY_CHARS);
}

// The block's top in the scrolling area's coordinates.
function topOf(block, wrapTop) {
  return block.getBoundingClientRect().top - wrapTop + el.contentWrap.scrollTop;
}

// The first block whose bottom is below the top of the view.
function blockAtTop(list) {
  const wrapTop = el.contentWrap.getBoundingClientRect().top;
  let low = 0;
  let high = list.length - 1;
  let found = -1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    if (list[mid].getBoundingClientRect().bottom > wrapTop) {
      found = mid;
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return found;
}

// The place on screen now, or null for a document scrolled to its very top (or empty).
export function capturePlace() {
  const list = blocks();
  if (list.length === 0 || el.contentWrap.scrollTop <= 0) {
    return null;
  }
  const index = blockAtTop(list);
  if (index < 0) {
    return null;
  }
  const block = list[index];
  const wrapTop = el.contentWrap.getBoundingClientRect().top;
  const height = Math.max(1, block.getBoundingClientRect().height);
  const into = el.contentWrap.scrollTop - topOf(block, wrapTop);
  return { index, key: blockKey(block), offset: Math.min(1, Math.max(0, into / height)) };
}

function isPlace(place) {
  return place !== null && typeof place === 'object' && Number.isInteger(place.index) &&
    place.index >= 0 && typeof place.key === 'string' && typeof place.offset === 'number';
}

// Scrolls to the place: the block with the same key nearest to its old index ('found'), else the
// block now at that index ('near'). '' when there is nothing to go to (the view is left as it is).
export function restorePlace(place) {
  if (!isPlace(place)) {
    return '';
  }
  const list = blocks();
  if (list.length === 0) {
    return '';
  }
  if (place.key === '') {
    el.contentWrap.scrollTop = 0; // the very top
    return 'found';
  }
  let best = -1;
  for (let distance = 0; best < 0 && distance < Math.min(list.length, MAX_DISTANCE); distance++) {
    for (const i of [place.index - distance, place.index + distance]) {
      if (i >= 0 && i < list.length && blockKey(list[i]) === place.key) {
        best = i;
        break;
      }
    }
    if (place.index - distance < 0 && place.index + distance >= list.length) {
      break;
    }
  }
  const block = list[best >= 0 ? best : Math.min(place.index, list.length - 1)];
  const wrapTop = el.contentWrap.getBoundingClientRect().top;
  const offset = Math.min(1, Math.max(0, place.offset));
  el.contentWrap.scrollTop = topOf(block, wrapTop) + offset * block.getBoundingClientRect().height;
  return best >= 0 ? 'found' : 'near';
}

// How many of a document's first blocks restorePlace looks at for the place: a document that has
// only these yet finds it as the whole one would.
export function placeReach(place) {
  return isPlace(place) && place.key !== '' ? place.index + MAX_DISTANCE + 1 : 0;
}

// Puts a new document's area at its top, ending any smooth scroll still running there (a key's,
// a contents jump's). In a Chromium web view an instant scroll alone does not end one: the
// animation still applies a step after it, and the scroll the reader's next key asks for is
// dropped. The animation goes with the box that runs it, so the area leaves the layout for a
// moment: cheap while it holds only a new document's first part.
export function startAtTop() {
  const wrap = el.contentWrap;
  wrap.style.display = 'none';
  wrap.getBoundingClientRect();
  wrap.style.display = '';
  wrap.scrollTop = 0;
}

// ---- remembered places

const SAVE_AFTER_MS = 800;
const TOP = { index: 0, key: '', offset: 0 };
let saveTimer = 0;

// Remembers where the reader is in the document on screen; nothing for a read failure.
export function savePlaceNow() {
  clearTimeout(saveTimer);
  saveTimer = 0;
  if (current.path && !current.failed) {
    send('saveReadingPlace', current.path, capturePlace() || TOP);
  }
}

export function wirePlaces() {
  el.contentWrap.addEventListener('scroll', () => {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(savePlaceNow, SAVE_AFTER_MS);
  }, { passive: true });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) savePlaceNow();
  });
  window.addEventListener('pagehide', savePlaceNow);
}

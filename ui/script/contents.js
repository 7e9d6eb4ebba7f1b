// The contents list in the sidebar and the scroll spy that marks the heading being read.
import { el } from './elements.js';
import { current, documentRoot } from './documents.js';
import { headingOf, headingsInOrder } from './anchors.js';
import { jumpTo } from './history.js';
import { fold } from './fold.js';

// How far below the top of the view the reading line lies, as a share of the view's height: the
// section being read is that of the last heading above it.
const READING_LINE = 0.2;
// A jump's smooth scroll counts as settled after this long without a scroll step.
const SETTLE_MS = 150;

export function findHeading(id) {
  return headingOf(documentRoot(), id);
}

// The entries on screen by contents id.
let entries = new Map();
// A long list is drawn only as far as the reader can reach it: a slice at first, the next one
// whenever the sidebar is scrolled or moved through by keys near the end of what is drawn, and
// as far as the entry the scroll spy marks. Thousands of entries nobody looks at would otherwise
// be laid out and kept beside a long document (about 25 MiB for 16,000 entries).
const SLICE = 400;
// More entries follow once the sidebar's view comes within a view's height of the end of those
// drawn, or the focus within this many entries of it.
const NEAR_ENTRIES = 20;
const list = { kept: [], drawn: 0, indexOf: new Map() };

export function renderToc(filter) {
  // Folded as find folds: "cai dat" keeps "Cài đặt".
  const needle = fold(String(filter || ''));
  const kept = needle === '' ? current.toc : current.toc.filter((entry) => fold(String(entry.text)).includes(needle));
  el.tocEmpty.style.display = kept.length === 0 ? 'block' : 'none';
  entries = new Map();
  el.toc.replaceChildren();
  spy.headings = null;
  spy.link = null;
  list.kept = kept;
  list.drawn = 0;
  list.indexOf = null;
  drawTo(SLICE);
  markEntry(spy.marked);
}

// Draws the kept entries up to (not including) `end`.
function drawTo(end) {
  end = Math.min(list.kept.length, end);
  if (end <= list.drawn) return;
  const links = document.createDocumentFragment();
  for (let at = list.drawn; at < end; at++) {
    const entry = list.kept[at];
    const id = String(entry.id);
    const level = Number(entry.level) || 1;
    const link = document.createElement('a');
    link.setAttribute('href', '#' + id);
    link.textContent = String(entry.text);
    link.dataset.target = id;
    link.style.paddingLeft = 8 + (level - 1) * 14 + 'px';
    if (!entries.has(id)) entries.set(id, link);
    links.append(link);
  }
  list.drawn = end;
  el.toc.append(links);
}

// The entry for contents id, drawing the list as far as it when it is kept but not drawn yet.
function entryFor(id) {
  if (id === '') return null;
  if (!entries.has(id) && list.drawn < list.kept.length) {
    if (!list.indexOf) {
      list.indexOf = new Map();
      list.kept.forEach((entry, at) => list.indexOf.has(String(entry.id)) || list.indexOf.set(String(entry.id), at));
    }
    const at = list.indexOf.get(id);
    if (at !== undefined) drawTo(at + SLICE);
  }
  return entries.get(id) || null;
}

function drawNearEnd() {
  const toc = el.toc;
  if (list.drawn < list.kept.length && toc.scrollTop + 2 * toc.clientHeight >= toc.scrollHeight) {
    drawTo(list.drawn + SLICE);
  }
}

export function wireContents() {
  // One listener for the whole list: a long document's list is made of plain links.
  el.toc.addEventListener('click', (ev) => {
    const link = ev.target instanceof Element ? ev.target.closest('a[data-target]') : null;
    if (link && el.toc.contains(link)) {
      ev.preventDefault();
      jumpTo(findHeading(link.dataset.target));
    }
  });
  el.tocFilter.addEventListener('input', () => renderToc(el.tocFilter.value));
  el.toc.addEventListener('scroll', drawNearEnd, { passive: true });
  // Moving through the list by keys reaches its drawn end only with more entries behind it.
  el.toc.addEventListener('focusin', (ev) => {
    let after = 0;
    for (let next = ev.target.nextElementSibling; next && after < NEAR_ENTRIES; next = next.nextElementSibling) after++;
    if (after < NEAR_ENTRIES) drawTo(list.drawn + SLICE);
  });
  el.contentWrap.addEventListener('scroll', onScroll, { passive: true });
  el.contentWrap.addEventListener('scrollend', settle);
  window.addEventListener('resize', onScroll);
}

// The scroll spy. While a jump's scroll runs, the entry jumped to stays marked; after it has
// settled, the first scroll the reader makes lets the spy follow the view again.
const spy = {
  headings: null, // [{id, element}] in document order, built on first use after each render
  marked: '',
  link: null, // the entry marked
  pinned: false,
  jumping: false,
  settleTimer: 0,
  frame: 0,
};

// Called for each new document and after it has been placed (top, landing or restored place).
export function resetSpy() {
  spy.headings = null;
  spy.pinned = false;
  spy.jumping = false;
  spy.marked = '';
  update();
}

// The view is moving to element (a jump): mark its entry at once and keep it marked.
export function pinSpy(element) {
  const id = idOf(element);
  if (id === null) {
    spy.pinned = false;
    update();
    return;
  }
  spy.pinned = true;
  spy.jumping = true;
  markEntry(id);
  clearTimeout(spy.settleTimer);
  spy.settleTimer = setTimeout(settle, SETTLE_MS);
}

function settle() {
  spy.jumping = false;
}

function onScroll() {
  if (spy.jumping) {
    clearTimeout(spy.settleTimer);
    spy.settleTimer = setTimeout(settle, SETTLE_MS);
    return;
  }
  spy.pinned = false;
  if (!spy.frame) {
    spy.frame = requestAnimationFrame(() => {
      spy.frame = 0;
      update();
    });
  }
}

function headings() {
  if (!spy.headings) {
    spy.headings = headingsInOrder(documentRoot(), current.toc.map((entry) => String(entry.id)));
  }
  return spy.headings;
}

// The contents id of the heading element (or of the heading a jump target lies in); null when
// the target is before the first heading.
function idOf(element) {
  if (!element) return null;
  const list = headings();
  const own = list.find((h) => h.element === element);
  if (own) return own.id;
  // The last heading before the element, by halving: few position comparisons in a long list.
  let low = 0;
  let high = list.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (list[mid].element.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING) low = mid + 1;
    else high = mid;
  }
  return low > 0 ? list[low - 1].id : null;
}

function update() {
  if (spy.pinned) return;
  const list = headings();
  const wrap = el.contentWrap;
  const view = wrap.getBoundingClientRect();
  // Headings are in document order, so their tops rise along the list: the last one above the
  // line is found by halving. At the very end the last headings cannot reach the line: the last
  // one in view is read.
  const end = wrap.scrollTop > 0 && wrap.scrollTop + wrap.clientHeight >= wrap.scrollHeight - 1;
  const line = end ? view.bottom - 0.01 : view.top + wrap.clientHeight * READING_LINE;
  let low = 0;
  let high = list.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (list[mid].element.getBoundingClientRect().top > line) high = mid;
    else low = mid + 1;
  }
  markEntry(low > 0 ? list[low - 1].id : '');
}

function markEntry(id) {
  spy.marked = id;
  const marked = entryFor(id);
  if (spy.link !== marked) {
    if (spy.link) spy.link.classList.remove('active');
    if (marked) marked.classList.add('active');
    spy.link = marked;
  }
  // The sidebar keeps the marked entry in view; only the sidebar scrolls for it.
  if (marked) {
    const box = el.toc.getBoundingClientRect();
    const at = marked.getBoundingClientRect();
    if (at.top < box.top || at.bottom > box.bottom) {
      el.toc.scrollTop += at.top < box.top ? at.top - box.top : at.bottom - box.bottom;
    }
  }
}

// Code blocks that scroll sideways. Every block the reader can scroll costs the engine something
// in each frame, so a document with a thousand wide code blocks, each one scrolling, paid for all
// of them in every frame while it came in and at every key press. A code block clips its lines
// (document.css) and only the wide ones near the view scroll; with classic scroll bars a block
// that starts or stops scrolling changes height by its bar, so the view moves by what changed
// above it and stays on the same text. Others that work on the blocks near the view (the
// highlighter) are handed them from the same pass.
import { el } from './elements.js';

const SCROLLS = 'code-scrolls';
// How far above and below the view a wide block already scrolls, in heights of the view.
const NEAR_VIEWS = 1;

let latest = null;
// The code blocks of the parts followed, in document order: a list of the document's own rather
// than a live collection, which the engine counts and walks again through the whole document
// after each part is added (10-20 ms a frame on a 10 MB document while it comes in).
let blocks = [];
let wired = false;
let frame = 0;
const scrolling = new Set();
const nearViewListeners = [];

// The document's width changes with the window, the sidebar and the zoom, and with it which
// blocks are wide.
const resized = new ResizeObserver(() => scheduleCodeScrolling());
let watched = null;

// Follows the document that `part` is a part of: checked again once it is attached.
export function followCodeScrolling(part) {
  latest = part;
  for (const pre of part.getElementsByTagName('pre')) blocks.push(pre);
  wireCodeScrolling();
  scheduleCodeScrolling();
}

// fn(blocks) is called with the code blocks (pre elements) near the view, in document order, each
// time they are looked for; when it answers false it is called again on the next frame.
export function onCodeNearView(fn) {
  nearViewListeners.push(fn);
}

// Looks for the blocks near the view again on the next frame.
export function recheckCodeNearView() {
  if (latest) scheduleCodeScrolling();
}

function wireCodeScrolling() {
  if (wired) return;
  wired = true;
  el.contentWrap.addEventListener('scroll', scheduleCodeScrolling, { passive: true });
}

function scheduleCodeScrolling() {
  if (!frame) frame = requestAnimationFrame(updateCodeScrolling);
}

// The blocks still in the document under root: those of a document shown before, and those a
// diagram took the place of, go.
function keepBlocksIn(root) {
  blocks = blocks.filter((pre) => pre.isConnected && root.contains(pre));
}

// The index of the first block whose bottom is below y, by halving (blocks are in document
// order, so their boxes go down the page).
function firstBelow(y) {
  let low = 0;
  let high = blocks.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (blocks[mid].getBoundingClientRect().bottom > y) high = mid;
    else low = mid + 1;
  }
  return low;
}

function updateCodeScrolling() {
  frame = 0;
  // A part gathered before it is shown (a document read again) waits in a fragment.
  const root = latest && latest.isConnected ? latest.parentElement : null;
  if (!root) return;
  if (root !== watched) {
    resized.disconnect();
    resized.observe(root);
    watched = root;
  }
  if (blocks.length > 0 && !root.contains(blocks[0])) keepBlocksIn(root);
  const wrap = el.contentWrap;
  const want = new Set();
  const near = [];
  const view = wrap.getBoundingClientRect();
  const reach = view.height * NEAR_VIEWS;
  const from = view.top - reach;
  for (let i = firstBelow(from); i < blocks.length; i++) {
    const pre = blocks[i];
    if (!pre.isConnected) {
      keepBlocksIn(root);
      scheduleCodeScrolling();
      return;
    }
    const box = pre.getBoundingClientRect();
    // A block out of the layout (in a closed disclosure) has no box and is passed over.
    if (box.height === 0) continue;
    if (box.top > view.bottom + reach) break;
    if (box.bottom <= from) continue;
    near.push(pre);
    if (pre.scrollWidth > pre.clientWidth) want.add(pre);
  }
  const changed = [...scrolling].filter((pre) => !want.has(pre))
    .concat([...want].filter((pre) => !scrolling.has(pre)));
  if (changed.length > 0) scrollWide(wrap, changed, want);
  let again = false;
  for (const fn of nearViewListeners) {
    if (fn(near) === false) again = true;
  }
  if (again) scheduleCodeScrolling();
}

function scrollWide(wrap, changed, want) {
  // What changes above the top of the view moves the view by as much.
  const top = wrap.getBoundingClientRect().top;
  const above = changed.filter((pre) => pre.isConnected && pre.getBoundingClientRect().bottom <= top);
  const before = above.map((pre) => pre.offsetHeight);
  for (const pre of changed) {
    pre.classList.toggle(SCROLLS, want.has(pre));
    if (want.has(pre)) scrolling.add(pre);
    else scrolling.delete(pre);
  }
  const moved = above.reduce((sum, pre, i) => sum + pre.offsetHeight - before[i], 0);
  if (moved !== 0) wrap.scrollTop += moved;
}

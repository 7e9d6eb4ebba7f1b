// A document is shown in parts: the nodes one step of the sanitiser handed on go into a box of
// their own, with no border, padding or formatting context of its own, so that the text lays out
// exactly as without it. Each frame while a long document comes in then lays out the new part and
// places a few hundred boxes, rather than walking every block of the document again.
import { followCodeScrolling } from './code_scrolling.js';

const parts = new WeakSet();

// The fragment's nodes in a new part.
export function makePart(fragment) {
  const part = document.createElement('div');
  part.append(fragment);
  parts.add(part);
  followCodeScrolling(part);
  return part;
}

// Root's blocks: the nodes in its parts, and whatever else it holds, in order.
export function blocksOf(root) {
  const list = [];
  for (const child of root.children) {
    if (parts.has(child)) {
      for (const block of child.children) list.push(block);
    } else {
      list.push(child);
    }
  }
  return list;
}

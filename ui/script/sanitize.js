// The document's markup made safe to show, a part at a time.
//
// Phases, per document: the markup is written into an inert document (no scripts run there and
// nothing loads) in pieces of a few tens of kilobytes, so the parser keeps its state from piece to
// piece and builds exactly the tree one whole-string parse would build; after each piece the
// top-level nodes the parser has finished with (every one but the last) are taken out as a part;
// each part is checked and, unless every node in it is plainly of the kind the engine writes,
// sanitised by DOMPurify; the part's nodes are then handed on and move into the page without being
// copied. The first part is small, so the top of a large document shows at once.
import DOMPurify from 'dompurify';
import { pictureHook, placePicture, takePictureAddress } from './pictures.js';

// Keeps all the markup the engine writes (tables with aligned cells, task-list check boxes,
// footnotes, alerts, math spans, definition lists, images, links) and drops anything that can
// run, navigate the page, load a document, style the page or rise above it: frames, objects,
// embeds, forms, base, meta, style sheets, SVG's own picture elements (a document's pictures are
// <img>), and the popover and command attributes, whose targets are drawn over everything.
const PURIFY_CONFIG = {
  RETURN_DOM_FRAGMENT: true,
  ADD_ATTR: ['start', 'checked', 'disabled', 'type'],
  FORBID_TAGS: ['script', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'form',
    'base', 'meta', 'link', 'portal', 'noscript', 'style', 'image', 'feImage'],
  FORBID_ATTR: ['srcdoc', 'action', 'formaction', 'ping', 'popover', 'popovertarget',
    'popovertargetaction', 'command', 'commandfor'],
};

// The one property the engine writes in a style attribute, and its values.
const TEXT_ALIGN = new Set(['left', 'right', 'center', 'justify', 'start', 'end']);

const purify = DOMPurify(window);

// The sanitizer drops an id that matches a document property ("title", "links", "images"), yet
// only named images, objects, embeds, forms and frames can shadow document properties, and those
// are either forbidden or keep their name check. Every other element keeps its id, so anchors and
// headings written as raw HTML still work as link targets.
//
// Of a style attribute of the document only its text alignment stays, as the browser's own style
// parser reads it (a diagram's drawing keeps the styles its library gave it).
let documentPass = false;

purify.addHook('uponSanitizeAttribute', (node, data) => {
  if (data.attrName === 'id' && node.nodeName !== 'IMG' && !node.hasAttribute('name')) {
    data.forceKeepAttr = true;
  } else if (data.attrName === 'style' && documentPass) {
    const align = textAlign(node);
    if (align) {
      data.attrValue = 'text-align: ' + align;
    } else {
      data.keepAttr = false;
    }
  }
});

// Picture and media addresses: local ones through the private scheme, remote ones as the setting
// says, the rest dropped, all before anything is loaded.
purify.addHook('uponSanitizeAttribute', takePictureAddress);
purify.addHook('afterSanitizeAttributes', pictureHook);

function textAlign(node) {
  const align = node.style ? String(node.style.textAlign).toLowerCase() : '';
  return TEXT_ALIGN.has(align) ? align : '';
}

// ---- the quick check: markup the sanitizer would leave exactly as it is

// The elements and attributes the engine writes. A block made only of these, with values that the
// sanitizer keeps as they are, needs no sanitizing; any other block goes through the sanitizer.
// Beside them, the few a document's own markup uses most (centred headings and pictures, named
// anchors, collapsed sections, bold and italic), which the sanitizer keeps as they are.
const PLAIN_TAGS = new Set(['A', 'ABBR', 'B', 'BLOCKQUOTE', 'BR', 'CODE', 'DD', 'DEL', 'DETAILS',
  'DIV', 'DL', 'DT', 'EM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HR', 'I', 'INPUT', 'INS', 'KBD', 'LI',
  'MARK', 'OL', 'P', 'PRE', 'S', 'SMALL', 'SPAN', 'STRIKE', 'STRONG', 'SUB', 'SUMMARY', 'SUP', 'TABLE',
  'TBODY', 'TD', 'TH', 'THEAD', 'TR', 'U', 'UL']);
const PLAIN_ATTRS = new Set(['align', 'checked', 'class', 'colspan', 'data-toc-id', 'disabled', 'height',
  'href', 'id', 'name', 'open', 'rowspan', 'start', 'style', 'title', 'type', 'valign', 'width']);
// A picture's address is always rewritten, by the sanitizer's hooks or, for a picture in a plain
// block, by the same code once the block has passed; its other attributes are judged as above.
const PICTURE_ATTRS = new Set(['align', 'alt', 'height', 'src', 'title', 'width']);
// The sanitizer's own tests: for addresses and other values it does not take as text (after it
// removes white space and controls), and for values that could end a comment or a raw-text
// element when serialised. It trims every value but an id, which it keeps as written.
// eslint-disable-next-line no-control-regex
const URI_WHITESPACE = /[\u0000-\u0020\u00A0\u1680\u180E\u2000-\u2029\u205F\u3000]/g;
const SAFE_URI = /^(?:(?:(?:f|ht)tps?|mailto|tel|callto|sms|cid|xmpp|matrix):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i;
const XML_UNSAFE = /((--!?|])>)|<\/(style|script|title|xmp|textarea|noscript|iframe|noembed|noframes)/i;
const PLAIN_STYLE = /^text-align: (left|right|center)$/;
const HTML_NS = 'http://www.w3.org/1999/xhtml';

// The sanitizer's test against clobbering: a name (or an id beside one) stays only when it names
// no property of the page's document or of a form.
const FORM = document.createElement('form');
function namesNothing(value) {
  return !(value in document) && !(value in FORM);
}

// Attributes are read by name, never through element.attributes: the engine keeps every
// attribute node that list hands out for as long as its element lives, about a hundred megabytes
// on a 10 MB document.
// named: whether the element has a name, which makes the sanitizer judge its id as it judges the
// name (see the hooks above).
function plainAttribute(allowed, name, value, named) {
  if (!allowed.has(name)) {
    return false;
  }
  if (name === 'src') {
    return true;
  }
  if (XML_UNSAFE.test(value) || ((name !== 'id' || named) && value.trim() !== value)) {
    return false;
  }
  if (name === 'name' || (name === 'id' && named)) {
    return namesNothing(value);
  }
  switch (name) {
    case 'style':
      return PLAIN_STYLE.test(value);
    case 'type':
      return value === 'checkbox';
    case 'alt':
    case 'class':
    case 'data-toc-id':
    case 'id':
    case 'title':
      return true;
    default:
      return value === '' || SAFE_URI.test(value.replace(URI_WHITESPACE, ''));
  }
}

// The pictures of the block being checked, whose addresses are rewritten once all of it passed,
// and its comments, which go then, as the sanitizer drops every comment.
const pictures = [];
const comments = [];

function plainElement(element) {
  if (element.namespaceURI !== HTML_NS) {
    return false;
  }
  const picture = element.tagName === 'IMG';
  if (!picture && !PLAIN_TAGS.has(element.tagName)) {
    return false;
  }
  // Most of a document's elements have no attribute at all.
  if (element.hasAttributes()) {
    const allowed = picture ? PICTURE_ATTRS : PLAIN_ATTRS;
    const names = element.getAttributeNames();
    const named = names.includes('name');
    for (let i = 0; i < names.length; i++) {
      const name = names[i];
      // A name listed twice, or one not in the null namespace, is an attribute the parser of a
      // plain document never writes on an HTML element: the sanitizer judges it.
      if (!element.hasAttributeNS(null, name) || names.indexOf(name) !== i ||
        !plainAttribute(allowed, name, element.getAttributeNS(null, name), named)) {
        return false;
      }
    }
  }
  if (picture) {
    pictures.push(element);
  }
  return true;
}

// True when every node under root (not root itself) is an element that passes, text or a comment.
// Text is not handed out by the walk: the engine keeps a script object for each node handed out
// for as long as the node lives, tens of megabytes for the text nodes of a 10 MB document.
function plainPart(root) {
  const walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_ALL & ~NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.COMMENT_NODE) {
      comments.push(node);
    } else if (node.nodeType !== Node.ELEMENT_NODE || !plainElement(node)) {
      return false;
    }
  }
  return true;
}

// The part (a fragment of the inert document) made safe to move into the page, in place: the plain
// top-level nodes stay where they are, and each run of those that are not plain is sanitised in a
// box of its own, as a whole-string pass would see it, and put back in its place. All of its runs go
// through the sanitizer in one call: each call sets up a document of its own and copies its input
// into it, which cost more than sanitising the runs themselves. A box is a plain element the
// sanitizer keeps as it is, and whatever it removes inside a box leaves the rest there, so each
// box comes back in its place, holding what stays of its run.
function safePart(part, stats) {
  const doc = part.ownerDocument;
  const began = performance.now();
  let runs = null;
  let run = null;
  const places = [];
  let next;
  for (let node = part.firstChild; node; node = next) {
    next = node.nextSibling;
    // The sanitizer drops every comment; one between blocks need not send a part through it.
    if (node.nodeType === Node.COMMENT_NODE) {
      node.remove();
      continue;
    }
    pictures.length = 0;
    comments.length = 0;
    const plain = node.nodeType === Node.TEXT_NODE ||
      (node.nodeType === Node.ELEMENT_NODE && plainElement(node) && plainPart(node));
    if (plain) {
      // Still in the inert document, where nothing loads.
      pictures.forEach(placePicture);
      comments.forEach((comment) => comment.remove());
    }
    // White space between two blocks that need the sanitizer stays in their run.
    if (!plain || (run !== null && node.nodeType === Node.TEXT_NODE && next && !node.data.trim())) {
      if (run === null) {
        runs = runs || doc.createElement('body');
        run = runs.appendChild(doc.createElement('div'));
        places.push(part.insertBefore(doc.createTextNode(''), node));
      }
      run.appendChild(node);
      continue;
    }
    run = null;
  }
  const checked = performance.now();
  stats.check += checked - began;
  if (runs !== null) {
    documentPass = true;
    let safe;
    try {
      safe = purify.sanitize(runs, PURIFY_CONFIG);
    } finally {
      documentPass = false;
    }
    const boxes = safe.children;
    if (boxes.length !== places.length || safe.childNodes.length !== places.length) {
      throw new Error('the sanitizer did not keep the runs apart');
    }
    places.forEach((place, i) => place.replaceWith(...boxes[i].childNodes));
    stats.sanitise += performance.now() - checked;
  }
  return part;
}

// ---- the stream

// The first piece is small so that the first screen needs little work.
const FIRST_PIECE = 16 * 1024;
// While the reader scrolls, presses keys or clicks, each task hands on one small piece: the
// engine lays out what a task handed on before it answers the next key, so the piece's layout is
// most of the wait for that answer (about 0.8 ms a kilobyte of markup, growing a little along a
// long document).
const ACTIVE_PIECE = 12 * 1024;
// After the reader scrolls, presses a key or clicks, the stream waits this long, so the frames
// that answer them lay out nothing new; a reader who keeps scrolling still gets a task this often.
const QUIET_MS = 150;
const AT_LEAST_EVERY_MS = 400;
// Once nobody has scrolled, pressed a key or clicked for a while, a task hands on larger pieces
// for up to CALM_TASK_MS: each frame costs something of its own beside laying out what is new, so
// fewer, larger frames show the whole document sooner. The first input after such a stretch
// waits for one larger frame.
const CALM_AFTER_MS = 1000;
const CALM_PIECE = 24 * 1024;
const CALM_TASK_MS = 16;

let lastInput = -Infinity;
for (const type of ['keydown', 'wheel', 'pointerdown', 'touchstart', 'scroll']) {
  window.addEventListener(type, () => (lastInput = performance.now()), { capture: true, passive: true });
}

// The end of the piece that starts at `from`: after a line break near the limit when there is
// one (the engine ends every block with one), never between the halves of a surrogate pair.
function pieceEnd(html, from, size) {
  let end = Math.min(html.length, from + size);
  if (end < html.length) {
    const line = html.lastIndexOf('\n', end);
    if (line > from + size / 2) {
      end = line + 1;
    } else if (/[\uD800-\uDBFF]/.test(html.charAt(end - 1))) {
      end -= 1;
    }
  }
  return end;
}

// Shows `html` part by part. sink.part(fragment) receives each safe part in order;
// sink.end(ok, stats) follows the last (stats: the milliseconds spent parsing, checking,
// sanitising and in sink.part, and the number of parts) (ok is false when nothing of the markup may be shown: no
// sanitizer, a sanitizer failure, the rest of the markup lost on its way, or a frameset in place of
// a body). sink.live() is asked before every step; once it answers false the rest is dropped and
// no call follows. `more`, when the markup comes in parts: { count, read(index) }, where read
// answers a promise of part `index` (from 1), a string (null when it cannot be had).
export function showInParts(html, sink, more = null) {
  if (!purify.isSupported || !document.implementation) {
    sink.end(false);
    return;
  }
  const inert = document.implementation.createHTMLDocument('');
  inert.open();
  // In standards mode, as the page is: without a doctype the parser puts the document in quirks
  // mode, where it builds some trees differently (a table inside a paragraph) and every element
  // moved into the page is then made over for the other mode.
  inert.write('<!DOCTYPE html>');
  // The parser drops the white space a document starts with; it is put back, as written.
  const lead = /^[\r\n\t ]+/.exec(html);
  let at = 0;
  let first = true;
  const stats = { parse: 0, check: 0, sanitise: 0, attach: 0, parts: 0, between: 0, longest: 0, tasks: 0 };
  let queued = 0;

  // The markup still to come: the next part is asked for as the one before it is taken up, so
  // it is on its way while the page works through the one it has.
  const count = more ? more.count : 0;
  let taken = 0;
  let next = null;
  let lost = false;
  function ask() {
    if (taken < count && next === null) {
      const part = { text: null, done: false };
      const got = (text) => {
        part.done = true;
        part.text = typeof text === 'string' ? text : null;
      };
      const index = taken + 1;
      // A read that throws counts as one that could not be had.
      part.promise = Promise.resolve().then(() => more.read(index)).then(got, () => got(null));
      next = part;
    }
  }
  // Takes up the next part once the markup in hand is written; false while it is still coming.
  function takeNext() {
    if (!next.done) {
      return false;
    }
    if (next.text === null) {
      lost = true;
      return true;
    }
    html = html.slice(at) + next.text;
    at = 0;
    taken += 1;
    next = null;
    ask();
    return true;
  }
  ask();

  // Takes the finished top-level nodes (all when the markup is at its end) as a part.
  function takePart(all) {
    const body = inert.body;
    if (!body || body.tagName !== 'BODY') {
      return null;
    }
    const part = inert.createDocumentFragment();
    if (lead && first) {
      part.append(inert.createTextNode(lead[0]));
    }
    const keep = all ? null : body.lastChild;
    while (body.firstChild && body.firstChild !== keep) {
      part.appendChild(body.firstChild);
    }
    return part;
  }

  // One task: pieces are written and parts handed on until the budget is spent. A hidden page's
  // timers may wait a second or more each, so there everything goes in one task.
  function step() {
    if (!sink.live()) {
      return;
    }
    const began = performance.now();
    const quiet = lastInput + QUIET_MS - began;
    if (quiet > 0 && began - queued < AT_LEAST_EVERY_MS && document.hidden !== true) {
      setTimeout(step, quiet);
      return;
    }
    if (queued) {
      stats.between += began - queued;
      stats.longest = Math.max(stats.longest, began - queued);
    }
    stats.tasks += 1;
    const calm = began - lastInput > CALM_AFTER_MS;
    const budget = calm ? CALM_TASK_MS : 0;
    try {
      do {
        if (at >= html.length && taken < count && !takeNext()) {
          // The next part is not in yet: the stream goes on when it is.
          next.promise.then(() => setTimeout(step, 0));
          queued = performance.now();
          return;
        }
        if (lost) {
          sink.end(false);
          return;
        }
        const parsing = performance.now();
        const end = pieceEnd(html, at, first ? FIRST_PIECE : calm ? CALM_PIECE : ACTIVE_PIECE);
        inert.write(html.slice(at, end));
        at = end;
        const last = at >= html.length && taken >= count;
        if (last) {
          inert.close();
        }
        const part = takePart(last);
        stats.parse += performance.now() - parsing;
        if (part === null) {
          sink.end(false);
          return;
        }
        if (part.firstChild) {
          first = false;
          const safe = safePart(part, stats);
          const attaching = performance.now();
          sink.part(safe);
          stats.attach += performance.now() - attaching;
          stats.parts += 1;
        }
        if (last) {
          sink.end(true, stats);
          return;
        }
      } while (document.hidden === true || performance.now() - began < budget);
    } catch {
      // A sanitizer that fails part-way leaves nothing more of the document to show.
      sink.end(false);
      return;
    }
    queued = performance.now();
    stats.longest = Math.max(stats.longest, queued - began);
    setTimeout(step, 0);
  }
  step();
}

// What may stay of a diagram's drawing: shapes and text, with nothing that runs, links, loads or
// styles anything beyond the drawing itself.
const DRAWING_CONFIG = {
  RETURN_DOM_FRAGMENT: true,
  USE_PROFILES: { svg: true, svgFilters: true },
  FORBID_TAGS: ['script', 'a', 'image', 'feImage', 'use', 'foreignObject', 'style'],
};

// A diagram library's SVG text as a sanitised fragment of the page's document.
export function sanitizeDrawing(svg) {
  if (!purify.isSupported) {
    return document.createDocumentFragment();
  }
  return document.importNode(purify.sanitize(svg, DRAWING_CONFIG), true);
}

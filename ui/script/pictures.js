// A document's pictures. While the markup is sanitised (in its inert scratch document, where
// nothing loads yet), every address a picture or media element would load is rewritten: local
// ones (relative to the document's folder, absolute paths, file: addresses) to the private
// scheme's file address, which the host serves only for real picture and media files; https
// pictures kept while remote pictures are on and held back otherwise; everything else dropped.
// Once shown, a picture that failed or was held back leaves its alt text in a quiet frame, and
// held-back ones can be loaded for the one document.
import { store } from './settings.js';
import { t } from './i18n.js';
import { showNotice } from './notice.js';

const REMOTE_KEY = 'quillory.remotePictures';
const HELD = 'data-remote-src';
const HELD_SET = 'data-remote-srcset';
const STATE = 'data-picture';
// Attributes the page sets itself; a document's own would be taken for the page's word.
const PAGE_ATTRIBUTES = [HELD, HELD_SET, STATE];
// Elements whose address attributes load a picture or media.
const LOADING = new Set(['IMG', 'SOURCE', 'VIDEO', 'AUDIO', 'TRACK', 'INPUT']);

let documentPath = '';

export function remotePicturesAllowed() {
  return store.get(REMOTE_KEY) !== 'off';
}

export function setRemotePictures(allowed) {
  store.set(REMOTE_KEY, allowed ? 'on' : 'off');
}

// The document whose markup is sanitised next: its folder is where relative addresses start.
export function preparePictures(path) {
  documentPath = String(path || '');
}

// The document's own file: address, from a POSIX or Windows path.
function documentUrl(path) {
  let p = path.replace(/\\/g, '/');
  if (/^[A-Za-z]:\//.test(p)) {
    p = '/' + p;
  }
  const url = new URL('file:///');
  url.pathname = p;
  return url;
}

// The address relative ones start from, made once for all of a document's pictures.
let base = { path: null, href: '' };
function documentHref(path) {
  if (base.path !== path) base = { path, href: documentUrl(path).href };
  return base.href;
}
// Where the private scheme serves files.
let filesAt = '';

// What a picture address becomes: {url} to load now, {held} to load on request, or {} for
// nothing. Media (sound and video) never come from the web.
export function pictureAddress(address, path, { media = false, remote = remotePicturesAllowed() } = {}) {
  const text = String(address).trim();
  if (text === '') {
    return {};
  }
  if (/^data:image\//i.test(text) && !media) {
    return { url: text };
  }
  let url;
  try {
    // "C:\pics\a.png" is a Windows path, not an address with the scheme "c".
    url = /^[A-Za-z]:[\\/]/.test(text) ? documentUrl(text) : new URL(text, documentHref(path));
  } catch {
    return {};
  }
  if (url.protocol === 'https:') {
    if (media) return {};
    return remote ? { url: url.href } : { held: url.href };
  }
  // A file on another machine (file://server/…) is not read.
  if (url.protocol !== 'file:' || url.host !== '') {
    return {};
  }
  filesAt = filesAt || new URL('/file', window.location.href).href;
  return { url: filesAt + url.pathname };
}

// srcset: "address [descriptor], …", each candidate's address rewritten; a candidate that may
// not load leaves the whole set unused.
function rewriteSrcset(value, path, remote) {
  const out = [];
  let held = false;
  for (const candidate of value.split(/\s*,\s*/)) {
    const parts = candidate.trim().split(/\s+/);
    if (parts[0] === '') continue;
    const answer = pictureAddress(parts[0], path, { remote });
    if (answer.held) {
      held = true;
    } else if (!answer.url) {
      return { set: '', held: false };
    }
    out.push([answer.url || answer.held, ...parts.slice(1)].join(' '));
  }
  return held ? { set: '', held: out.join(', ') } : { set: out.join(', '), held: false };
}

// Address attributes as the document wrote them, taken before the sanitiser judges them (it
// drops file: addresses, which are local pictures here) and written back rewritten after it.
const written = new WeakMap();
const ADDRESS_ATTRIBUTES = new Set(['src', 'poster', 'srcset']);

function isLoading(node) {
  return LOADING.has(node.nodeName.toUpperCase());
}

// The sanitiser's uponSanitizeAttribute hook.
export function takePictureAddress(node, data) {
  const name = data.attrName.toLowerCase();
  if (PAGE_ATTRIBUTES.includes(name) || name === 'background') {
    data.keepAttr = false;
    return;
  }
  if (!ADDRESS_ATTRIBUTES.has(name) || !isLoading(node)) {
    return;
  }
  if (!written.has(node)) written.set(node, new Map());
  written.get(node).set(name, data.attrValue);
  data.keepAttr = false;
}

// The sanitiser's afterSanitizeAttributes hook.
export function pictureHook(node) {
  const taken = written.get(node);
  if (taken) {
    written.delete(node);
    rewriteAddresses(node, taken);
  }
}

// A picture of a block that needs no sanitizing, its address rewritten as the hooks above would.
export function placePicture(img) {
  const src = img.getAttribute('src');
  if (src !== null) {
    rewriteAddresses(img, new Map([['src', src.trim()]]));
  }
}

// The element's address attributes, as the document wrote them (name to value), in their place
// rewritten.
function rewriteAddresses(node, taken) {
  const tag = node.nodeName.toUpperCase();
  const remote = remotePicturesAllowed();
  const media = tag === 'VIDEO' || tag === 'AUDIO' || tag === 'TRACK' ||
    (tag === 'SOURCE' && /^(VIDEO|AUDIO)$/.test(node.parentNode?.nodeName?.toUpperCase() || ''));
  for (const [name, value] of taken) {
    node.removeAttribute(name);
    if (name === 'srcset') {
      const { set, held } = rewriteSrcset(value, documentPath, remote);
      if (set) {
        node.setAttribute('srcset', set);
      } else if (held) {
        node.setAttribute(HELD_SET, held);
        node.setAttribute(STATE, 'held');
      }
      continue;
    }
    const answer = pictureAddress(value, documentPath, { media: media && name !== 'poster', remote });
    if (answer.url) {
      node.setAttribute(name, answer.url);
    } else if (answer.held && name === 'src') {
      node.setAttribute(HELD, answer.held);
      node.setAttribute(STATE, 'held');
    } else if (name === 'src') {
      node.setAttribute(STATE, 'refused');
    }
  }
}

// The quiet frame an image leaves: its alt text, or the address's last part when it has none.
function altFrame(img) {
  const frame = img.ownerDocument.createElement('span');
  frame.className = 'picture-alt';
  const alt = img.getAttribute('alt');
  frame.textContent = alt !== null && alt.trim() !== '' ? alt : t('pictures.noAlt');
  frame.setAttribute('role', 'img');
  for (const name of [HELD, HELD_SET]) {
    if (img.hasAttribute(name)) frame.setAttribute(name, img.getAttribute(name));
  }
  if (img.hasAttribute('title')) frame.title = img.getAttribute('title');
  return frame;
}

function frameImage(img) {
  if (img.isConnected && img.nodeName === 'IMG') {
    img.replaceWith(altFrame(img));
  }
}

// Pictures that can only show their text: held back, dropped, or without any address.
const TEXT_ONLY = 'img[' + STATE + '], img:not([src]):not([srcset])';

// A part of the document about to be attached gets its text-only pictures framed first, so a
// long document is not laid out again around every one of them once all of it is in.
export function framePictures(part) {
  for (const img of part.querySelectorAll(TEXT_ONLY)) {
    img.replaceWith(altFrame(img));
  }
}

// Loads the held-back pictures of the document shown under `root`.
function loadHeld(root) {
  for (const frame of root.querySelectorAll('.picture-alt[' + HELD + '], .picture-alt[' + HELD_SET + ']')) {
    const img = frame.ownerDocument.createElement('img');
    img.alt = frame.textContent;
    const src = frame.getAttribute(HELD);
    const set = frame.getAttribute(HELD_SET);
    // Only what this module held back, and that was https.
    if (src && /^https:\/\//i.test(src)) img.src = src;
    if (set && set.split(',').every((c) => /^\s*https:\/\//i.test(c))) img.srcset = set;
    if (frame.title) img.title = frame.title;
    frame.replaceWith(img);
  }
  for (const source of root.querySelectorAll('source[' + HELD_SET + ']')) {
    const set = source.getAttribute(HELD_SET);
    if (set.split(',').every((c) => /^\s*https:\/\//i.test(c))) source.srcset = set;
    source.removeAttribute(HELD_SET);
  }
}

// After the document is attached: frames for pictures that may not load or fail later, and the
// offer to load held-back ones.
const listening = new WeakSet();

// A picture that fails is framed when it fails: one listener for each scope, however many
// documents it holds in turn, in place before the first part is attached.
export function frameFailedPictures(root) {
  if (!listening.has(root)) {
    listening.add(root);
    root.addEventListener('error', (ev) => frameImage(ev.target), true);
  }
}

export function wirePictures(root) {
  frameFailedPictures(root);
  // Also pictures that never had an address: nothing to load, only their text to show.
  for (const img of root.querySelectorAll(TEXT_ONLY)) {
    frameImage(img);
  }
  for (const img of root.querySelectorAll('img')) {
    // Failed before the listener was there.
    if (img.complete && img.getAttribute('src') && img.naturalWidth === 0) frameImage(img);
  }
  if (root.querySelector('[' + HELD + '], [' + HELD_SET + ']')) {
    showNotice(t('pictures.held'), [{ label: t('pictures.load'), primary: true, run: () => loadHeld(root) }]);
  }
}

// The toolbar's switch for pictures from the web; remembered, and in force from the next
// document shown (the one on screen keeps what it loaded).
export function wireRemotePicturesSwitch(button) {
  const reflect = () => button.setAttribute('aria-pressed', String(remotePicturesAllowed()));
  reflect();
  button.addEventListener('click', () => {
    setRemotePictures(!remotePicturesAllowed());
    reflect();
  });
}

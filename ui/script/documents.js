// The document lifecycle: every request to show a document takes the next generation number, and
// only the newest generation may reach the screen, whatever order reads and sanitising finish in.
import { host, own, send } from './host.js';
import { el } from './elements.js';
import { onLanguageApplied, t } from './i18n.js';
import { showInParts } from './sanitize.js';
import { pinSpy, renderToc, resetSpy } from './contents.js';
import { forgetIndex, holdsId, resolveFragment } from './anchors.js';
import { markWebLinks, wireLinks } from './links.js';
import { frameFailedPictures, framePictures, preparePictures, wirePictures } from './pictures.js';
import { addRecentFile } from './recent.js';
import { traceDetail, traceFirstScreen, tracePhase, traceShown, traceStart } from './trace.js';
import DOCUMENT_CSS from './document.css';
import { documentArriving } from './history.js';
import { baseName } from './paths.js';
import { capturePlace, placeReach, restorePlace, savePlaceNow, startAtTop } from './place.js';
import { makePart } from './parts.js';
import { frameCodeBlocks } from './rich/code.js';
import { enhanceAlerts } from './rich/alerts.js';
import { releaseFirstPaint } from './first_paint.js';

const APP_NAME = 'Tervo Quillory';

export const SHOWN_EVENT = 'quillory:documentshown';

// The reasons a read fails with, each with its own text.
const READ_FAILURES = {
  notFound: 'read.notFound',
  folder: 'read.folder',
  noPermission: 'read.noPermission',
  notUtf8: 'read.notText',
  tooLarge: 'read.tooLarge',
};

let generation = 0;
// The generation whose text is coming in: a newer request stops it only once its own answer
// takes the screen, so a link to a file that cannot be read leaves a long document coming in.
let arriving = 0;
// Whether the rest of that generation's text is still to come.
let incoming = false;
// The generation whose first place (a link's section, a remembered place) has been taken.
let placed = 0;
// Whether the reader has scrolled, clicked or pressed a key since the document on screen took it:
// its first place is not forced on a reader who moved on while its rest came in.
let readerMoved = false;
for (const type of ['keydown', 'wheel', 'pointerdown', 'touchstart']) {
  window.addEventListener(type, () => (readerMoved = true), { capture: true, passive: true });
}

// What is on screen: the document's contents entries, word count, path ('' for none) and, for a
// read failure, its reason.
export const current = {
  generation: 0,
  toc: [],
  wordCount: 0,
  path: '',
  failed: false,
  reason: '',
};

// The document is a guest: it lives in a shadow root of its own under the article, so none of its
// ids, labels or selectors can reach the page's controls, and only the document style sheet
// applies to it. Modules that work on document content take its root from here, never from
// page-level queries.
let view = null;

export function documentRoot() {
  if (!view) {
    const shadow = el.content.attachShadow({ mode: 'open' });
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(DOCUMENT_CSS);
    shadow.adoptedStyleSheets = [sheet];
    view = document.createElement('div');
    view.className = 'document';
    shadow.append(view);
    wireLinks(view);
    frameFailedPictures(view);
  }
  return view;
}

export const fileName = baseName;

// The text for a read that failed with reason, naming the file.
export function readFailureText(reason, path) {
  const key = Object.hasOwn(READ_FAILURES, reason) ? READ_FAILURES[reason] : 'read.failed';
  return t(key, { name: baseName(path) });
}

// Reads the path and shows the answer, unless a newer request came meanwhile. Resolves with the
// host's answer once it is in (the showing may come later); rejects when the host refuses the call.
// options: fragment (where to land), scrollTop (a place to return to), fromHistory (a step back or
// forward, which makes no entry of its own), keepOnFailure (a failed read leaves the document on
// screen and only resolves with the answer, for the caller to tell the reader), reload (the
// document on screen read again in place: same reading place, contents filter, recent list and
// history; a failed read shows nothing, as with keepOnFailure). A document opened otherwise, with
// no place of its own to land on, opens where it was last read.
export function openDocument(path, options = {}) {
  const requested = ++generation;
  traceStart(requested);
  const remembered = { place: null };
  if (!options.reload) {
    savePlaceNow();
    if (!options.fragment && options.scrollTop === undefined) {
      // Asked first: answers come in order, so the place is in before the document.
      host('getReadingPlace', path).then((place) => (remembered.place = place), () => {});
    }
  }
  options = { ...options, remembered };
  if (!options.reload) {
    opening.add(requested);
  }
  if (!options.keepOnFailure && !options.reload) {
    showLoading(path);
  }
  const done = () => opening.delete(requested);
  return host('readPath', path).then((answer) => {
    tracePhase(requested, 'read');
    present(requested, path, answer, options, done);
    return answer;
  }, (reason) => {
    done();
    if (requested === generation) {
      endLoading();
    }
    throw reason;
  });
}

// While a document is being read and shown, the toolbar names it with a quiet indicator beside
// it, and the empty state gives way at once; what was on screen stays until the new document's
// first part replaces it.
export function showLoading(path) {
  el.docName.textContent = fileName(path);
  el.docName.title = path;
  el.docName.classList.add('loading');
  el.content.setAttribute('aria-busy', 'true');
  el.emptyState.style.display = 'none';
  el.content.style.display = 'block';
}

// The toolbar names what is on screen again; its indicator stays while that is still coming in.
function endLoading() {
  if (!incoming) {
    el.docName.classList.remove('loading');
    el.content.removeAttribute('aria-busy');
  }
  el.docName.textContent = current.path ? fileName(current.path) : '';
  el.docName.title = current.path;
  if (current.generation === 0) {
    el.emptyState.style.display = '';
    el.content.style.display = 'none';
  }
}

export function isReadFailure(answer) {
  return own(answer, 'error');
}

// The reading place a document read again could not find in its new text; tried again on the
// next reading, until another document is shown.
let carriedPlace = null;

// Documents asked for (not read again) that have not reached the screen or been dropped yet.
const opening = new Set();

// Whether a document is on its way to the screen.
export function documentComing() {
  return opening.size > 0;
}

function present(requested, path, answer, options, done) {
  const failed = isReadFailure(answer);
  if (answer === null || answer === undefined || (failed && (options.keepOnFailure || options.reload))) {
    done();
    if (requested === generation) {
      endLoading();
    }
    return;
  }
  const shown = {
    generation: requested,
    failed,
    reason: failed && typeof answer.reason === 'string' ? answer.reason : '',
    toc: !failed && own(answer, 'toc') && Array.isArray(answer.toc) ? answer.toc : [],
    wordCount: !failed && own(answer, 'wordCount') ? Number(answer.wordCount) || 0 : 0,
    path: !failed && own(answer, 'filePath') && answer.filePath ? String(answer.filePath) : path,
    options,
  };
  // Every document read is a recent one, also when a newer request keeps it off the screen.
  if (!failed && shown.path && !options.reload) {
    addRecentFile(shown.path);
  }
  if (requested !== generation) {
    done();
    return;
  }
  arriving = requested;
  incoming = !failed;
  if (failed) {
    done();
    show(shown, null);
    finish(shown);
    return;
  }
  preparePictures(shown.path || path);
  const html = own(answer, 'html') && typeof answer.html === 'string' ? answer.html : '';
  // A large document's HTML comes in parts after its first: asked for from the host one by one.
  const stream = own(answer, 'htmlStream') ? answer.htmlStream : null;
  const count = own(answer, 'htmlParts') && Number.isSafeInteger(answer.htmlParts) ? answer.htmlParts : 0;
  const more = count > 0 ? { count, read: (index) => host('readDocumentPart', stream, index) } : null;
  // A document read again in place is gathered until it holds the blocks its reading place is
  // looked for in, so that it replaces the old text at that place in one frame, and the rest
  // follows as for any other document, which is shown from its first part on.
  const reload = options.reload === true;
  let gathered = reload ? document.createDocumentFragment() : null;
  let blocks = 0; // in the parts in so far
  let first = true;
  showInParts(html, {
    live: () => {
      if (requested !== arriving) {
        done();
        return false;
      }
      return true;
    },
    part(fragment) {
      markWebLinks(fragment);
      framePictures(fragment);
      // Tools and titles go on before the part is laid out: added to a document already laid
      // out, they made each frame lay out what they moved again.
      frameCodeBlocks(fragment);
      enhanceAlerts(fragment, t);
      const part = makePart(fragment);
      blocks += part.childElementCount;
      if (gathered) {
        gathered.append(part);
        if (blocks >= placeReach(carriedPlace || capturePlace())) {
          first = false;
          show(shown, gathered);
          gathered = null;
        }
        return;
      }
      if (first) {
        first = false;
        done();
        tracePhase(requested, 'first part');
        show(shown, part);
        afterPaint(() => traceFirstScreen(requested));
      } else {
        documentRoot().append(part);
        forgetIndex(documentRoot());
      }
      placeEarly(shown, part, blocks);
    },
    end(ok, stats) {
      done();
      tracePhase(requested, 'rest');
      if (stats) {
        traceDetail(requested, stats);
      }
      // Nothing of a document whose sanitising failed stays on screen.
      const rest = ok ? gathered : null;
      if (first) {
        show(shown, rest || document.createDocumentFragment());
      } else if (!ok) {
        documentRoot().replaceChildren();
        forgetIndex(documentRoot());
      }
      finish(shown);
    },
  }, more);
}

function showReadFailure() {
  const notice = document.createElement('p');
  notice.className = 'read-error';
  notice.textContent = readFailureText(current.reason, current.path);
  documentRoot().replaceChildren(notice);
  forgetIndex(documentRoot());
}

onLanguageApplied(() => {
  if (current.failed) {
    showReadFailure();
  }
  refreshStatus();
});

export function refreshStatus() {
  el.statusHeadings.textContent = t('status.headings', { n: current.toc.length });
  el.statusWords.textContent = t('status.words', { n: current.wordCount || 0 });
}

function showName(path) {
  const name = fileName(path);
  el.docName.textContent = name;
  el.docName.title = path;
  const title = name + ' \u2014 ' + APP_NAME;
  document.title = title;
  send('setTitle', title);
}

// The new document takes the screen with its first part, its whole text when it is read again in
// place, or its read failure (markup null). Its contents list is drawn once all of it is in
// (finish).
function show(shown, markup) {
  releaseFirstPaint();
  const reload = shown.options.reload === true;
  documentArriving(shown.path, shown.options.fromHistory === true || reload);
  // Taken just before the swap: the reader may have scrolled while the file was read. A place
  // the last text read again did not hold (it was cut short mid-save) is still the one to keep.
  const kept = reload ? carriedPlace || capturePlace() : null;
  current.generation = shown.generation;
  current.toc = shown.toc;
  current.wordCount = shown.wordCount;
  current.failed = shown.failed;
  current.reason = shown.reason;
  current.path = shown.path;

  if (shown.failed) {
    showReadFailure();
  } else {
    documentRoot().replaceChildren(markup);
    forgetIndex(documentRoot());
  }
  if (shown.path) {
    showName(shown.path);
  }
  // A selection in the document before is no selection in this one.
  window.getSelection()?.removeAllRanges();

  el.emptyState.style.display = 'none';
  el.content.style.display = 'block';
  refreshStatus();
  if (reload) {
    // In the same frame as the swap, so the new text never shows at another place first; the
    // reader's focus (the find bar, the filter) stays where it is.
    carriedPlace = kept && restorePlace(kept) !== 'found' ? kept : null;
    return;
  }
  carriedPlace = null;
  readerMoved = false;
  // The old contents list goes at once; the new one is drawn when the document is complete.
  el.toc.textContent = '';
  el.tocEmpty.style.display = 'none';
  el.tocFilter.value = '';
  startAtTop();
  // The keys that move through a document work at once, without a click into it first.
  el.contentWrap.focus({ preventScroll: true });
}

// The whole document (or its read failure) is in: its contents list, and its first place when
// that is not its top. A plain open stays where the reader may have scrolled meanwhile.
function finish(shown) {
  incoming = false;
  // A document asked for since keeps its own indicator until it is read.
  if (![...opening].some((asked) => asked > shown.generation)) {
    el.docName.classList.remove('loading');
    el.content.removeAttribute('aria-busy');
  }
  if (!shown.failed) {
    wirePictures(documentRoot());
  }
  const options = shown.options;
  renderToc(options.reload ? el.tocFilter.value : '');
  tracePhase(shown.generation, 'contents');
  if (!options.reload && placed !== shown.generation) {
    const placeAsked = options.fragment || options.scrollTop || (options.remembered && options.remembered.place);
    if (placeAsked && !readerMoved) {
      place(shown);
    } else {
      resetSpy();
    }
  }
  tracePhase(shown.generation, 'place');
  announceShown(shown);
}

// A long document's first place is taken as soon as the parts in hold it: the section a link
// names once an element with its id is in, where the reader left it once the blocks it is looked
// for in are. The place a step back returns to is a height, and waits for the whole document.
function placeEarly(shown, part, blocks) {
  const options = shown.options;
  if (options.reload || placed === shown.generation || readerMoved || current.generation !== shown.generation) {
    return;
  }
  const remembered = options.remembered && options.remembered.place;
  const held = options.fragment
    ? holdsId(part, options.fragment)
    : !options.scrollTop && remembered && blocks >= placeReach(remembered);
  if (held) {
    place(shown);
  }
}

// The new document's first place: the section a link named, the place a step back or forward
// returns to, where the reader left it last time, or the top. A smooth scroll still running from
// the previous document may apply its next step after an instant scroll, so the place is set
// again on the next frame, unless the reader has moved since.
function place(shown) {
  placed = shown.generation;
  const options = shown.options;
  const wrap = el.contentWrap;
  const target = options.fragment ? resolveFragment(documentRoot(), current.toc, options.fragment) : null;
  const remembered = options.remembered && options.remembered.place;
  const top = () => {
    if (target) {
      target.scrollIntoView({ behavior: 'instant', block: 'start' });
    } else if (remembered && restorePlace(remembered)) {
      // where the reader left this document last time
    } else {
      wrap.scrollTo({ top: options.scrollTop || 0, behavior: 'instant' });
    }
  };
  top();
  requestAnimationFrame(() => {
    if (!readerMoved && current.generation === shown.generation) top();
  });
  resetSpy();
  if (target) {
    pinSpy(target);
  }
}

// After the frame that shows the document has been painted. A hidden page paints no frames, so
// there the signal goes at once.
function afterPaint(fn) {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => fn();
  const post = () => channel.port2.postMessage(null);
  if (document.hidden === true) {
    post();
  } else {
    requestAnimationFrame(post);
  }
}

function announceShown(shown) {
  const detail = { generation: shown.generation, path: shown.path };
  if (shown.options.reload) {
    detail.reload = true;
  }
  if (shown.failed) {
    detail.failed = shown.reason || 'unknown';
  }
  afterPaint(() => {
    traceShown(shown.generation);
    window.dispatchEvent(new CustomEvent(SHOWN_EVENT, { detail }));
  });
}

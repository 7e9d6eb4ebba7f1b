// The reader page's program. It drives every control and reaches the host only through
// hostCallback. Document HTML is untrusted: it is sanitised before it is attached, and every
// page-level name this program relies on is taken before any document is shown, so document
// markup can neither run code nor shadow those names.
import { host, log, noop } from './host.js';
import { el, findElements } from './elements.js';
import { applyLanguage, loadDict, setPlatform } from './i18n.js';
import { applyStoredTheme, settings, wireSettings } from './settings.js';
import { SHOWN_EVENT, current, openDocument, showLoading } from './documents.js';
import { wireContents } from './contents.js';
import { loadRecentFiles, wireRecentMenu } from './recent.js';
import { wireAbout } from './about.js';
import { wireCommands } from './commands.js';
import { wireHistory } from './history.js';
import { wireNotice } from './notice.js';
import { wireDropped } from './dropped.js';
import { styleDocumentScope } from './docstyle.js';
import { wireFind } from './find.js';
import { wirePlaces } from './place.js';
import { wireReload } from './reload.js';
import { wireShortcuts } from './shortcuts.js';
import { wireZoom } from './zoom.js';
import { wireEnhancements } from './rich/index.js';
import { wireRemotePicturesSwitch } from './pictures.js';
import { traceStartup } from './trace.js';
import { holdFirstPaint } from './first_paint.js';

traceStartup('script');

// Paths handed over before the boot follow the initial document; null once booted.
let beforeBoot = [];

window.openPath = function (path) {
  if (path === null || path === undefined || path === '') {
    return;
  }
  path = String(path);
  if (beforeBoot) {
    beforeBoot.push(path);
    return;
  }
  log('openPath start ' + path);
  openDocument(path).then((answer) => {
    const html = answer && typeof answer.html === 'string' ? answer.html : '';
    // A large document's HTML comes in parts: the length is its first part's.
    const parts = answer && Number.isSafeInteger(answer.htmlParts) ? ' parts=' + (answer.htmlParts + 1) : '';
    log('readPath ok html.len=' + html.length + parts);
  }, (reason) => {
    log('openPath ERR ' + String(reason));
  });
};

// The dialog starts in the open document's folder.
function pickAndOpen() {
  const call = current.path ? host('pickFile', current.path) : host('pickFile');
  call.then((path) => {
    if (typeof path === 'string' && path !== '') {
      return openDocument(path);
    }
  }).catch(noop);
}

function boot() {
  findElements();
  const initial = window.__INITIAL__;
  log('boot start INITIAL=' + (initial ? initial : 'none'));
  loadDict(settings.locale);
  el.content.style.display = 'none';
  applyLanguage();
  // The desktop's own wording (the empty state's hint, the About dialog's integration section).
  host('platform').then((name) => {
    setPlatform(String(name));
    applyLanguage();
  }, noop);
  // A start with a document says so, never with the empty state, and shows the page with it.
  if (typeof initial === 'string' && initial !== '') {
    showLoading(initial);
    holdFirstPaint();
  }

  el.btnOpen.addEventListener('click', pickAndOpen);
  el.btnOpenEmpty.addEventListener('click', pickAndOpen);
  wireRecentMenu();
  applyStoredTheme();
  wireRemotePicturesSwitch(el.btnRemotePictures);
  wireSettings((locale) => {
    loadDict(locale);
    applyLanguage();
  });
  wireContents();
  wireAbout();
  wireCommands();
  wireHistory();
  wireNotice();
  wireDropped();
  el.contentWrap.focus({ preventScroll: true });
  styleDocumentScope();
  window.addEventListener(SHOWN_EVENT, styleDocumentScope);
  wireFind();
  wireReload();
  wirePlaces();
  wireZoom();
  wireShortcuts();
  wireEnhancements();
  traceStartup('boot');

  // The first document is asked for at once; the recent list it joins comes meanwhile.
  loadRecentFiles();
  const handed = beforeBoot;
  beforeBoot = null;
  if (typeof initial === 'string' && initial !== '') {
    window.__INITIAL__ = null;
    window.openPath(initial);
  }
  for (const path of handed) window.openPath(path);
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', boot);
} else {
  boot();
}

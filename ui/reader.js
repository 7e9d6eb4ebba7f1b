// Reader script: the page's only program. It drives every control and reaches the host only
// through hostCallback. Document HTML is untrusted: it is sanitised before it is attached, and
// every page-level name the script relies on is fixed before any document is shown, so document
// markup can neither run code nor shadow those names.
(function () {
  'use strict';

  var purify = window.DOMPurify;
  var Parser = window.DOMParser;
  var APP_NAME = 'Tervo Quillory';
  var RECENT_MAX = 10;
  var RECENT_PER_PAGE = 5;
  var SIDEBAR_MIN = 200;
  var SIDEBAR_MAX = 420;
  var COPIED_MS = 1200;
  // A large document is sanitised in slices of about this many milliseconds, each a run of at
  // most this many top-level nodes (see sanitizeInSlices).
  var SLICE_MS = 10;
  var RUN_NODES = 256;

  // Keeps all the markup the engine writes (tables with aligned cells, task-list check boxes,
  // footnotes, alerts, math spans, definition lists, images, links) and drops anything that can
  // run, navigate the page or load a document: frames, objects, embeds, forms, base and meta.
  var PURIFY_CONFIG = {
    RETURN_DOM_FRAGMENT: true,
    ADD_ATTR: ['start', 'checked', 'disabled', 'type'],
    FORBID_TAGS: ['script', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'form',
      'base', 'meta', 'link', 'portal', 'noscript'],
    FORBID_ATTR: ['srcdoc', 'action', 'formaction', 'ping']
  };

  // The sanitizer drops an id that matches a document property ("title", "links", "images"), yet
  // only named images, objects, embeds, forms and frames can shadow document properties, and those
  // are either forbidden or keep their name check. Every other element keeps its id, so anchors
  // and headings written as raw HTML still work as link targets.
  if (purify && typeof purify.addHook === 'function') {
    purify.addHook('uponSanitizeAttribute', function (node, data) {
      if (data.attrName === 'id' && node.nodeName !== 'IMG' && !node.hasAttribute('name')) {
        data.forceKeepAttr = true;
      }
    });
  }

  var store = {
    get: function (key) {
      try {
        var value = window.localStorage.getItem(key);
        return typeof value === 'string' ? value : null;
      } catch (e) {
        return null;
      }
    },
    set: function (key, value) {
      try {
        window.localStorage.setItem(key, value);
      } catch (e) {
        // Storage may be refused for this page's origin; the setting then lasts for this run.
      }
    }
  };

  var state = {
    locale: store.get('quillory.locale') || 'en',
    dict: Object.create(null),
    dictLocale: '',
    toc: [],
    wordCount: 0,
    recentFiles: [],
    recentPage: 0
  };

  var el = {};

  function noop() {}

  function host(method) {
    var args = Array.prototype.slice.call(arguments);
    try {
      return Promise.resolve(window.hostCallback.apply(window, args));
    } catch (e) {
      return Promise.reject(e);
    }
  }

  // For calls whose answer is not looked at.
  function send(method, arg) {
    var call = arguments.length > 1 ? host(method, arg) : host(method);
    call.catch(noop);
  }

  function log(text) {
    send('log', text);
  }

  function own(obj, key) {
    return obj !== null && typeof obj === 'object' && Object.prototype.hasOwnProperty.call(obj, key);
  }

  // ---- dictionary and translation

  function loadDict(locale) {
    if (state.dictLocale === locale && Object.keys(state.dict).length > 0) {
      return;
    }
    var all = window.I18N || {};
    var dict = Object.create(null);
    [all.en, own(all, locale) ? all[locale] : null].forEach(function (source) {
      if (source && typeof source === 'object') {
        Object.keys(source).forEach(function (key) {
          dict[key] = String(source[key]);
        });
      }
    });
    state.dict = dict;
    state.dictLocale = locale;
  }

  function t(key, values) {
    var text = key in state.dict ? state.dict[key] : key;
    if (values) {
      Object.keys(values).forEach(function (name) {
        text = text.split('{' + name + '}').join(String(values[name]));
      });
    }
    return text;
  }

  function applyLanguage() {
    document.querySelectorAll('[data-i18n]').forEach(function (node) {
      node.textContent = t(node.getAttribute('data-i18n'));
    });
    document.querySelectorAll('[data-i18n-title]').forEach(function (node) {
      node.title = t(node.getAttribute('data-i18n-title'));
    });
    document.querySelectorAll('[data-i18n-placeholder]').forEach(function (node) {
      node.placeholder = t(node.getAttribute('data-i18n-placeholder'));
    });
    document.documentElement.setAttribute('lang', state.locale);
    refreshStatus();
  }

  function refreshStatus() {
    el.statusHeadings.textContent = t('status.headings', { n: state.toc.length });
    el.statusWords.textContent = t('status.words', { n: state.wordCount || 0 });
  }

  // ---- contents list and scroll spy

  // Looks inside the document only: a heading slug such as "content" or "toc" must not resolve
  // to one of the page's own elements.
  function findInDocument(id) {
    if (!id) {
      return null;
    }
    var found = null;
    el.content.querySelectorAll('[id]').forEach(function (node) {
      if (!found && node.id === id) {
        found = node;
      }
    });
    return found;
  }

  function scrollToId(id) {
    var target = findInDocument(id);
    if (target) {
      target.scrollIntoView({ behavior: 'smooth', block: 'start' });
    }
  }

  function renderToc(filter) {
    el.toc.textContent = '';
    var needle = String(filter || '').toLowerCase();
    var kept = state.toc.filter(function (entry) {
      return String(entry.text).toLowerCase().indexOf(needle) !== -1;
    });
    el.tocEmpty.style.display = kept.length === 0 ? 'block' : 'none';
    kept.forEach(function (entry) {
      var id = String(entry.id);
      var level = Number(entry.level) || 1;
      var link = document.createElement('a');
      link.setAttribute('href', '#' + id);
      link.textContent = String(entry.text);
      link.dataset.target = id;
      link.style.paddingLeft = 8 + (level - 1) * 14 + 'px';
      link.addEventListener('click', function (ev) {
        ev.preventDefault();
        scrollToId(id);
      });
      el.toc.appendChild(link);
    });
    startObserver();
  }

  // The scroll spy of the document on screen; replaced whenever the contents list is drawn.
  var tocObserver = null;

  function startObserver() {
    if (tocObserver) {
      tocObserver.disconnect();
      tocObserver = null;
    }
    if (typeof IntersectionObserver !== 'function') {
      return;
    }
    var links = new Map();
    el.toc.querySelectorAll('a').forEach(function (link) {
      links.set(link.dataset.target, link);
    });
    var observer = new IntersectionObserver(function (reports) {
      reports.forEach(function (report) {
        if (!report.isIntersecting) {
          return;
        }
        el.toc.querySelectorAll('a').forEach(function (link) {
          link.classList.remove('active');
        });
        var link = links.get(report.target.id);
        if (link) {
          link.classList.add('active');
        }
      });
    }, { root: el.contentWrap, rootMargin: '-10% 0px -80% 0px' });
    var ids = new Set(state.toc.map(function (entry) { return String(entry.id); }));
    el.content.querySelectorAll('h1, h2, h3, h4, h5, h6').forEach(function (heading) {
      if (ids.has(heading.id)) {
        observer.observe(heading);
      }
    });
    tocObserver = observer;
  }

  // ---- showing a document

  function fileName(path) {
    var cut = Math.max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return path.slice(cut + 1);
  }

  // Hands the sanitised markup to done() as a fragment of the page's document: at once for a
  // document that fits one slice, after the last slice otherwise.
  //
  // One synchronous pass over a large document leaves the engine no moment to collect the garbage
  // the sanitizer makes, which more than doubles the page's memory. So the markup is parsed once
  // into an inert document and sanitised a run of top-level nodes at a time, with a pause for the
  // event loop after each slice. Each sanitised run is copied into the page's document, so that
  // the nodes the sanitizer walked, with the bookkeeping it left on them, go with its scratch
  // document. Every node is still sanitised in a body, as a whole-string pass would see it.
  function sanitizeInSlices(html, done) {
    var out = document.createDocumentFragment();
    // Without a working sanitizer nothing of the document is attached.
    if (!purify || !purify.isSupported || typeof Parser !== 'function') {
      done(out);
      return;
    }
    // The parser drops the whitespace a document starts with; it is put back, as written.
    var lead = /^[\r\n\t ]+/.exec(html);
    var parsed = new Parser().parseFromString(html, 'text/html');
    html = null;
    // A frameset document has no body, and nothing of it is shown.
    var body = parsed.getElementsByTagName('body')[0];
    if (!body) {
      done(out);
      return;
    }
    if (lead) {
      body.insertBefore(parsed.createTextNode(lead[0]), body.firstChild);
    }
    // A hidden page's timers may wait a second or more each, which would stretch a large document
    // over minutes; there the rest goes in one pass.
    function slice() {
      var began = Date.now();
      try {
        do {
          var run = parsed.createElement('body');
          for (var n = 0; n < RUN_NODES && body.firstChild; n++) {
            run.appendChild(body.firstChild);
          }
          out.appendChild(document.importNode(purify.sanitize(run, PURIFY_CONFIG), true));
        } while (body.firstChild && (document.hidden === true || Date.now() - began < SLICE_MS));
      } catch (e) {
        // A sanitizer that fails part-way leaves nothing of the document to attach.
        done(document.createDocumentFragment());
        return;
      }
      if (body.firstChild) {
        // A timer, not a posted message: the few milliseconds a timer waits give the collector
        // its turn, and the page's peak is clearly lower for it.
        setTimeout(slice, 0);
      } else {
        done(out);
      }
    }
    slice();
  }

  function wireLinks() {
    el.content.querySelectorAll('a[href]').forEach(function (link) {
      var href = link.getAttribute('href');
      var lower = href.toLowerCase();
      if (lower.indexOf('http://') === 0 || lower.indexOf('https://') === 0) {
        link.setAttribute('target', '_blank');
        link.setAttribute('rel', 'noopener');
        link.addEventListener('click', function (ev) {
          ev.preventDefault();
          send('openExternal', href);
        });
      } else if (href.charAt(0) === '#') {
        link.addEventListener('click', function (ev) {
          ev.preventDefault();
          scrollToId(href.slice(1));
        });
      }
    });
  }

  function showReadError() {
    var notice = document.createElement('p');
    notice.className = 'read-error';
    notice.setAttribute('data-i18n', 'content.readError');
    notice.textContent = t('content.readError');
    el.content.replaceChildren(notice);
  }

  // Documents given while another is being sanitised wait for it, so that documents are shown in
  // the order given and the last one given ends up on screen.
  var waitingDocuments = [];
  var sanitising = false;

  function openDocument(doc) {
    if (doc === null || doc === undefined) {
      return;
    }
    waitingDocuments.push(doc);
    if (!sanitising) {
      showNextDocument();
    }
  }

  function showNextDocument() {
    var doc = waitingDocuments.shift();
    if (doc === undefined) {
      return;
    }
    var failed = own(doc, 'error');
    // Only what is shown later is kept: the answer, with its HTML text, can go once parsed.
    var shown = {
      failed: failed,
      toc: !failed && own(doc, 'toc') && Array.isArray(doc.toc) ? doc.toc : [],
      wordCount: !failed && own(doc, 'wordCount') ? Number(doc.wordCount) || 0 : 0,
      path: !failed && own(doc, 'filePath') && doc.filePath ? String(doc.filePath) : ''
    };
    if (failed) {
      showDocument(shown, null);
      showNextDocument();
      return;
    }
    var html = own(doc, 'html') && typeof doc.html === 'string' ? doc.html : '';
    doc = null;
    sanitising = true;
    sanitizeInSlices(html, function (markup) {
      sanitising = false;
      showDocument(shown, markup);
      showNextDocument();
    });
  }

  // markup: the sanitised fragment, or null for an answer that reports a read error.
  function showDocument(shown, markup) {
    state.toc = shown.toc;
    state.wordCount = shown.wordCount;

    if (shown.failed) {
      showReadError();
    } else {
      el.content.replaceChildren(markup);
      var headings = el.content.querySelectorAll('h1, h2, h3, h4, h5, h6');
      if (headings.length === state.toc.length) {
        headings.forEach(function (heading, i) {
          heading.id = String(state.toc[i].id);
        });
      }
      wireLinks();
      var path = shown.path;
      if (path) {
        saveRecentFile(path);
        var name = fileName(path);
        el.docName.textContent = name;
        el.docName.title = path;
        var title = name + ' \u2014 ' + APP_NAME;
        document.title = title;
        send('setTitle', title);
      }
    }

    el.emptyState.style.display = 'none';
    el.content.style.display = 'block';
    el.tocFilter.value = '';
    renderToc('');
    refreshStatus();
    scrollToTop();
  }

  // A smooth scroll still running from the previous document (a contents or # link) may apply its
  // next step after an instant scroll and leave the new document part-way down, so the top is set
  // again on the next frame.
  function scrollToTop() {
    el.contentWrap.scrollTop = 0;
    requestAnimationFrame(function () {
      el.contentWrap.scrollTop = 0;
    });
  }

  // Each read gets a ticket, and an answer older than the one on screen is not shown: documents
  // opened in quick succession end with the last one requested, whatever order answers settle in.
  var readsRequested = 0;
  var readShown = 0;

  function readDocument(path) {
    var ticket = ++readsRequested;
    return host('readPath', path).then(function (doc) {
      return { doc: doc, ticket: ticket };
    });
  }

  function showRead(read) {
    if (read.ticket > readShown && read.doc !== null && read.doc !== undefined) {
      readShown = read.ticket;
      openDocument(read.doc);
    }
  }

  function readAndShow(path) {
    return readDocument(path).then(showRead);
  }

  // The host may hand a path over between this script's start and the boot. Reading it before the
  // boot has loaded the recent list would save a list without the stored entries, so such paths
  // wait until the list is in, and are opened after the initial document.
  var recentLoaded = false;
  var waitingPaths = [];

  window.openPath = function (path) {
    if (path === null || path === undefined || path === '') {
      return;
    }
    path = String(path);
    log('openPath start ' + path);
    if (recentLoaded) {
      readForOpenPath(path);
    } else {
      waitingPaths.push(path);
    }
  };

  function readForOpenPath(path) {
    readDocument(path).then(function (read) {
      var doc = read.doc;
      var html = doc && typeof doc.html === 'string' ? doc.html : '';
      log('readPath ok html.len=' + html.length);
      showRead(read);
    }, function (reason) {
      log('openPath ERR ' + String(reason));
    });
  }

  // ---- recent files

  function openRecent(path) {
    readAndShow(path).catch(function (reason) { console.error(reason); });
  }

  function saveRecentFile(path) {
    if (!path) {
      return;
    }
    var list = state.recentFiles.filter(function (entry) { return entry !== path; });
    list.unshift(path);
    state.recentFiles = list.slice(0, RECENT_MAX);
    send('saveRecentFiles', state.recentFiles.slice());
    renderRecentMenu();
    renderRecentList();
  }

  function renderRecentMenu() {
    el.recentMenu.textContent = '';
    if (state.recentFiles.length === 0) {
      var empty = document.createElement('li');
      empty.className = 'recent-empty';
      empty.textContent = t('recent.empty');
      el.recentMenu.appendChild(empty);
      return;
    }
    state.recentFiles.forEach(function (path) {
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.setAttribute('href', '#');
      link.textContent = fileName(path);
      link.title = path;
      link.addEventListener('click', function (ev) {
        ev.preventDefault();
        openRecent(path);
      });
      item.appendChild(link);
      el.recentMenu.appendChild(item);
    });
  }

  function renderRecentList() {
    var files = state.recentFiles;
    var pages = Math.max(1, Math.ceil(files.length / RECENT_PER_PAGE));
    if (!(state.recentPage < pages)) {
      state.recentPage = 0;
    }
    var start = state.recentPage * RECENT_PER_PAGE;
    var shown = files.slice(start, start + RECENT_PER_PAGE);
    el.recentList.textContent = '';
    if (files.length === 0) {
      var none = document.createElement('p');
      none.className = 'recent-no-files';
      none.textContent = t('recent.empty');
      el.recentList.appendChild(none);
      return;
    }
    shown.forEach(function (path) {
      var item = document.createElement('div');
      item.className = 'recent-item';
      var name = document.createElement('span');
      name.className = 'recent-name';
      name.textContent = fileName(path);
      var full = document.createElement('span');
      full.className = 'recent-path';
      full.textContent = path;
      item.appendChild(name);
      item.appendChild(full);
      item.addEventListener('click', function () {
        openRecent(path);
      });
      el.recentList.appendChild(item);
    });
    el.recentPagination.textContent = '';
    if (files.length > RECENT_PER_PAGE) {
      for (var page = 0; page < pages; page++) {
        el.recentPagination.appendChild(pageButton(page));
      }
    }
  }

  function pageButton(page) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = String(page + 1);
    if (page === state.recentPage) {
      button.className = 'active';
    }
    button.addEventListener('click', function () {
      state.recentPage = page;
      renderRecentList();
    });
    return button;
  }

  // ---- controls

  function pickAndOpen() {
    host('pickFile').then(function (path) {
      if (typeof path === 'string' && path !== '') {
        return readAndShow(path);
      }
    }).catch(noop);
  }

  function toggleTheme() {
    var next = document.body.getAttribute('data-theme') === 'light' ? 'dark' : 'light';
    document.body.setAttribute('data-theme', next);
    store.set('quillory.theme', next);
  }

  function wireSidebarWidth() {
    var dragging = false;
    el.sidebarResizer.addEventListener('mousedown', function (ev) {
      dragging = true;
      ev.preventDefault();  // no text selection while dragging
    });
    window.addEventListener('mousemove', function (ev) {
      if (dragging) {
        var width = Math.min(SIDEBAR_MAX, Math.max(SIDEBAR_MIN, ev.clientX));
        el.sidebar.style.width = width + 'px';
      }
    });
    window.addEventListener('mouseup', function () {
      dragging = false;
    });
  }

  function copyText(text) {
    var write;
    try {
      write = navigator.clipboard.writeText(text);
    } catch (e) {
      write = Promise.reject(e);
    }
    return Promise.resolve(write).catch(function () {
      // The asynchronous clipboard is refused outside secure contexts; fall back to a selection.
      var area = document.createElement('textarea');
      area.value = text;
      area.setAttribute('readonly', '');
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      try {
        document.execCommand('copy');
      } catch (e) {
        // Nothing more to try; the button still confirms, as the write was attempted.
      }
      area.remove();
    });
  }

  function wireAbout() {
    var overlay = el.aboutOverlay;
    el.btnAbout.addEventListener('click', function () {
      host('appVersion').then(function (version) {
        el.aboutVersion.textContent = String(version);
      }, noop).then(function () {
        overlay.hidden = false;
      });
    });
    el.btnAboutClose.addEventListener('click', function () {
      overlay.hidden = true;
    });
    overlay.addEventListener('mousedown', function (ev) {
      if (ev.target === overlay) {
        overlay.hidden = true;
      }
    });
    window.addEventListener('keydown', function (ev) {
      if (ev.key === 'Escape') {
        overlay.hidden = true;
      }
    });
    overlay.querySelectorAll('.copy-btn').forEach(function (button) {
      // A second click while "Copied" shows must not make "Copied" the text to put back.
      var original = '';
      var pending = 0;
      button.addEventListener('click', function () {
        copyText(button.getAttribute('data-copy') || '').then(function () {
          if (pending === 0) {
            original = button.textContent;
          }
          pending++;
          button.textContent = t('about.copied');
          setTimeout(function () {
            button.textContent = original;
            pending--;
          }, COPIED_MS);
        });
      });
    });
    el.btnRegisterAssoc.addEventListener('click', function () {
      host('registerAssoc').then(function (answer) {
        if (answer && answer.ok === true) {
          el.assocStatus.textContent = t('about.regOk');
        } else {
          var reason = answer && answer.reason !== undefined && answer.reason !== null &&
            answer.reason !== '' ? String(answer.reason) : 'unknown';
          el.assocStatus.textContent = t('about.regFail', { msg: reason });
        }
      }, noop);
    });
    el.btnDefaultApps.addEventListener('click', function () {
      send('openDefaultApps');
    });
  }

  // ---- boot

  function boot() {
    ['docName', 'recentDropdown', 'btnRecent', 'recentMenu', 'btnOpen', 'btnTheme', 'btnToc',
      'btnAbout', 'langSelect', 'sidebar', 'tocFilter', 'toc', 'tocEmpty', 'sidebarResizer',
      'content', 'emptyState', 'recentList', 'recentPagination', 'btnOpenEmpty', 'statusHeadings',
      'statusWords', 'aboutOverlay', 'btnAboutClose', 'aboutVersion', 'btnRegisterAssoc',
      'btnDefaultApps', 'assocStatus'].forEach(function (id) {
      el[id] = document.getElementById(id);
    });
    el.contentWrap = document.querySelector('.content-wrap');

    var initial = window.__INITIAL__;
    log('boot start INITIAL=' + (initial ? initial : 'none'));
    loadDict(state.locale);
    el.langSelect.value = state.locale;
    el.content.style.display = 'none';
    applyLanguage();

    el.btnOpen.addEventListener('click', pickAndOpen);
    el.btnOpenEmpty.addEventListener('click', pickAndOpen);
    el.btnToc.addEventListener('click', function () {
      document.body.classList.toggle('toc-hidden');
    });
    el.btnRecent.addEventListener('click', function (ev) {
      el.recentMenu.hidden = !el.recentMenu.hidden;
      ev.stopPropagation();
    });
    document.addEventListener('click', function (ev) {
      if (!el.recentMenu.hidden && !el.recentDropdown.contains(ev.target)) {
        el.recentMenu.hidden = true;
      }
    });
    el.btnTheme.addEventListener('click', toggleTheme);

    document.body.setAttribute('data-theme', store.get('quillory.theme') || 'light');

    el.langSelect.addEventListener('change', function () {
      state.locale = el.langSelect.value;
      store.set('quillory.locale', state.locale);
      loadDict(state.locale);
      applyLanguage();
    });
    el.tocFilter.addEventListener('input', function () {
      renderToc(el.tocFilter.value);
    });

    wireAbout();
    wireSidebarWidth();

    host('getRecentFiles').then(function (list) {
      return Array.isArray(list) ? list.filter(function (p) { return typeof p === 'string'; }) : [];
    }, function () {
      return [];
    }).then(function (list) {
      state.recentFiles = list;
      renderRecentMenu();
      renderRecentList();
      recentLoaded = true;
      var path = window.__INITIAL__;
      if (typeof path === 'string' && path !== '') {
        window.__INITIAL__ = null;
        window.openPath(path);
      }
      waitingPaths.splice(0).forEach(readForOpenPath);
    });
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', boot);
  } else {
    boot();
  }
})();

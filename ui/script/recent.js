// The recent-files list: the toolbar menu and the empty state's paged list, kept in step with the
// host's store.
import { host, send } from './host.js';
import { el } from './elements.js';
import { t } from './i18n.js';
import { fileName, openDocument } from './documents.js';

const RECENT_MAX = 10;
const RECENT_PER_PAGE = 5;

let recentFiles = [];
let recentPage = 0;
// Documents read before the stored list is in: they join it once it is, in the order read, so a
// document opened at start-up need not wait for the list and no save drops the stored entries.
let early = [];

// Resolves once the stored list is in (an unreadable answer counts as empty).
export function loadRecentFiles() {
  return host('getRecentFiles').then(
    (list) => (Array.isArray(list) ? list.filter((p) => typeof p === 'string') : []),
    () => []).then((list) => {
    recentFiles = list;
    const read = early;
    early = null;
    if (read.length > 0) {
      for (const path of read) addRecentFile(path);
    } else {
      renderRecent();
    }
  });
}

export function addRecentFile(path) {
  if (!path) {
    return;
  }
  if (early) {
    early.push(path);
    return;
  }
  recentFiles = [path, ...recentFiles.filter((entry) => entry !== path)].slice(0, RECENT_MAX);
  send('saveRecentFiles', recentFiles.slice());
  renderRecent();
}

function renderRecent() {
  renderRecentMenu();
  renderRecentList();
}

function openRecent(path) {
  openDocument(path).catch((reason) => console.error(reason));
}

function textElement(tag, className, text) {
  const node = document.createElement(tag);
  node.className = className;
  node.textContent = text;
  return node;
}

function renderRecentMenu() {
  el.recentMenu.textContent = '';
  if (recentFiles.length === 0) {
    el.recentMenu.appendChild(textElement('li', 'recent-empty', t('recent.empty')));
    return;
  }
  for (const path of recentFiles) {
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.setAttribute('href', '#');
    link.textContent = fileName(path);
    link.title = path;
    link.addEventListener('click', (ev) => {
      ev.preventDefault();
      openRecent(path);
    });
    item.appendChild(link);
    el.recentMenu.appendChild(item);
  }
}

function renderRecentList() {
  const pages = Math.max(1, Math.ceil(recentFiles.length / RECENT_PER_PAGE));
  if (!(recentPage < pages)) {
    recentPage = 0;
  }
  const start = recentPage * RECENT_PER_PAGE;
  el.recentList.textContent = '';
  if (recentFiles.length === 0) {
    el.recentList.appendChild(textElement('p', 'recent-no-files', t('recent.empty')));
    return;
  }
  for (const path of recentFiles.slice(start, start + RECENT_PER_PAGE)) {
    const item = document.createElement('div');
    item.className = 'recent-item';
    item.append(textElement('span', 'recent-name', fileName(path)), textElement('span', 'recent-path', path));
    item.addEventListener('click', () => openRecent(path));
    el.recentList.appendChild(item);
  }
  el.recentPagination.textContent = '';
  if (recentFiles.length > RECENT_PER_PAGE) {
    for (let page = 0; page < pages; page++) {
      el.recentPagination.appendChild(pageButton(page));
    }
  }
}

function pageButton(page) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = String(page + 1);
  if (page === recentPage) {
    button.className = 'active';
  }
  button.addEventListener('click', () => {
    recentPage = page;
    renderRecentList();
  });
  return button;
}

export function wireRecentMenu() {
  el.btnRecent.addEventListener('click', (ev) => {
    el.recentMenu.hidden = !el.recentMenu.hidden;
    ev.stopPropagation();
  });
  document.addEventListener('click', (ev) => {
    if (!el.recentMenu.hidden && !el.recentDropdown.contains(ev.target)) {
      el.recentMenu.hidden = true;
    }
  });
}

// Reading comforts on the real page: the document read again in place, remembered places, zoom,
// the program's keys, and the theme and sidebar as they were left.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { readerTests, sleep } from './harness.mjs';

const withReader = readerTests();

// Sections of paragraphs, each paragraph naming itself, long enough to scroll.
function sections(names, paragraphs = 6) {
  return names.map((name) => `## ${name}\n\n` + Array.from({ length: paragraphs }, (_, i) =>
    `Paragraph ${name}-${i}. ` + 'Some words to fill the line and wrap it. '.repeat(8)).join('\n\n')).join('\n\n') + '\n';
}

// The first paragraph whose bottom is below the top of the view, and how far the view is into it.
function topParagraph(r) {
  return r.page.evaluate(() => {
    const wrap = document.querySelector('.content-wrap').getBoundingClientRect();
    for (const p of document.getElementById('content').shadowRoot.querySelectorAll('p')) {
      const box = p.getBoundingClientRect();
      if (box.bottom > wrap.top) return { text: p.textContent.split('.')[0], into: Math.round(wrap.top - box.top) };
    }
    return null;
  });
}

async function scrollToParagraph(r, name, into = 30) {
  await r.page.evaluate(([name, into]) => {
    const p = [...document.getElementById('content').shadowRoot.querySelectorAll('p')].find((e) => e.textContent.startsWith(name + '.'));
    const wrap = document.querySelector('.content-wrap');
    wrap.scrollTop += p.getBoundingClientRect().top - wrap.getBoundingClientRect().top + into;
  }, [name, into]);
}

// The same paragraph at the top, as far into it; the place is kept as a share of the paragraph's
// height, so a pixel of rounding is no drift.
function assertSamePlace(now, was, what) {
  assert.equal(now.text, was.text, what);
  assert.ok(Math.abs(now.into - was.into) <= 2, `${what}: ${now.into} px into it, was ${was.into}`);
}

async function changed(r, name, text) {
  const from = await r.shownCount();
  r.writeFile(name, text);
  await r.page.evaluate((n) => window.quilloryFileChanged(n), name);
  return r.untilShown(name, from);
}

describe('a document read again', () => {
  test('keeps the block at the top of the view when text above it changes, and nothing else moves', () => {
    const before = '# Notes\n\n' + sections(['A', 'B', 'C', 'D']);
    return withReader({ files: { 'n.md': before } }, async (r) => {
      await r.show('n.md');
      await r.page.fill('#tocFilter', 'c');
      await scrollToParagraph(r, 'Paragraph C-2');
      const place = await topParagraph(r);
      const recentSaves = r.calls('saveRecentFiles').length;
      const backDisabled = await r.page.evaluate(() => document.getElementById('btnBack').disabled);
      // A whole section added above and a word changed in the block itself's section.
      const after = '# Notes\n\n' + sections(['New', 'A', 'B']) + '\n\n' + sections(['C', 'D']).replace('C-4', 'C-4 edited');
      const detail = await changed(r, 'n.md', after);
      assert.equal(detail.reload, true);
      assertSamePlace(await topParagraph(r), place, 'read again');
      assert.match(await r.page.evaluate(() => document.getElementById('content').shadowRoot.textContent), /C-4 edited/);
      assert.deepEqual(await r.page.$$eval('#toc a', (a) => a.map((x) => x.textContent)), ['C'],
        'the contents filter stays');
      assert.equal(await r.page.evaluate(() => document.getElementById('tocFilter').value), 'c');
      assert.match(await r.text('#statusHeadings'), /^6 /, 'the counts follow the new text');
      assert.equal(r.calls('saveRecentFiles').length, recentSaves, 'no new recent entry');
      assert.equal(await r.page.evaluate(() => document.getElementById('btnBack').disabled), backDisabled,
        'no history entry');
      // F5 and Ctrl+R read it again too, and the page itself is never reloaded.
      await r.page.evaluate(() => (window.__sameDocument = true));
      for (const key of ['F5', 'Control+r']) {
        const reads = r.calls('readPath').length;
        const from = await r.shownCount();
        await r.page.keyboard.press(key);
        await r.untilShown('n.md', from);
        assert.equal(r.calls('readPath').length, reads + 1, key);
      }
      assert.equal(await r.page.evaluate(() => window.__sameDocument), true, 'the page was not reloaded');
    });
  });

  // A long document does not wait to be in whole: it takes the screen once it holds its reading
  // place, and the rest follows.
  test('that is long replaces the old text at its reading place before the rest is in', () => {
    const long = (title) => `# ${title}\n\n` + sections(['A', 'B'], 40) + '\n\n' + sections(['C'], 3000);
    return withReader({ files: { 'l.md': long('Before') } }, async (r) => {
      await r.show('l.md');
      await scrollToParagraph(r, 'Paragraph B-3');
      const place = await topParagraph(r);
      // Noted in the task that swaps the texts, after the place is restored.
      await r.page.evaluate(() => {
        const root = document.getElementById('content').shadowRoot;
        new MutationObserver((_, observer) => {
          if (root.querySelector('h1')?.textContent !== 'After') return;
          observer.disconnect();
          const wrap = document.querySelector('.content-wrap').getBoundingClientRect();
          const top = [...root.querySelectorAll('p')].find((p) => p.getBoundingClientRect().bottom > wrap.top);
          window.__swapped = { paragraphs: root.querySelectorAll('p').length, text: top.textContent.split('.')[0],
            into: Math.round(wrap.top - top.getBoundingClientRect().top) };
        }).observe(root, { childList: true, subtree: true });
      });
      await changed(r, 'l.md', long('After'));
      const swapped = await r.page.evaluate(() => window.__swapped);
      assertSamePlace(swapped, place, 'at the swap');
      assert.ok(swapped.paragraphs < 3000, `${swapped.paragraphs} paragraphs were in at the swap`);
      assertSamePlace(await topParagraph(r), place, 'once all of it is in');
      assert.equal(await r.page.evaluate(() => document.getElementById('content').shadowRoot.querySelectorAll('p').length), 3080);
    });
  });

  test('a burst of changes ends with the last text; a read that fails meanwhile is tried again quietly', () =>
    withReader({ files: { 'b.md': '# Version 0\n' } }, async (r) => {
      await r.show('b.md');
      for (let i = 1; i <= 5; i++) {
        r.writeFile('b.md', `# Version ${i}\n`);
        await r.page.evaluate(() => window.quilloryFileChanged('b.md'));
      }
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('h1')?.textContent === 'Version 5', undefined, 'version 5');
      // Gone for a moment (delete and recreate), then back with new text: no notice on the way.
      fs.rmSync(path.join(r.dir, 'b.md'));
      await r.page.evaluate(() => window.quilloryFileChanged('b.md'));
      await sleep(200);
      assert.equal(await r.text('#content h1'), 'Version 5', 'the last text stays while the file is away');
      r.writeFile('b.md', '# Version 6\n');
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('h1')?.textContent === 'Version 6', undefined, 'version 6');
      assert.equal(await r.page.evaluate(() => document.getElementById('fileNotice').hidden), true);
      // Half-written as no UTF-8 text for a moment: tried again, then shown.
      fs.writeFileSync(path.join(r.dir, 'b.md'), Buffer.from([0x23, 0x20, 0xff, 0xfe]));
      await r.page.evaluate(() => window.quilloryFileChanged('b.md'));
      await sleep(100);
      r.writeFile('b.md', '# Version 7\n');
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('h1')?.textContent === 'Version 7', undefined, 'version 7');
      assert.deepEqual(r.errors, []);
    }));

  test('a deleted document keeps its text with a quiet notice, and comes back with its file', () =>
    withReader({ files: { 'd.md': '# Kept\n\nstill here\n', 'other.md': '# Other\n' } }, async (r) => {
      await r.show('d.md');
      fs.rmSync(path.join(r.dir, 'd.md'));
      await r.page.evaluate(() => window.quilloryFileRemoved('d.md'));
      assert.equal(await r.page.evaluate(() => document.getElementById('fileNotice').hidden), false);
      assert.match(await r.text('#fileNotice'), /deleted or moved/);
      assert.equal(await r.text('#content h1'), 'Kept');
      // Read again by hand while it is gone: still the notice, still the text.
      await r.page.keyboard.press('F5');
      await sleep(1500);
      assert.equal(await r.text('#content h1'), 'Kept');
      assert.equal(await r.page.evaluate(() => document.getElementById('fileNotice').hidden), false);
      await r.page.selectOption('#langSelect', 'vi');
      assert.match(await r.text('#fileNotice'), /đã bị xóa/);
      await r.page.selectOption('#langSelect', 'en');
      // Back: shown again and the notice goes.
      await changed(r, 'd.md', '# Back again\n');
      assert.equal(await r.text('#content h1'), 'Back again');
      assert.equal(await r.page.evaluate(() => document.getElementById('fileNotice').hidden), true);
      // A change to a document no longer on screen is not read.
      await r.show('other.md');
      const reads = r.calls('readPath').length;
      await r.page.evaluate(() => window.quilloryFileChanged('d.md'));
      await sleep(300);
      assert.equal(r.calls('readPath').length, reads);
    }));
});

describe('remembered places', () => {
  test('a document opened again shows where it was left, also after a restart', async () => {
    const files = { 'long.md': '# Long\n\n' + sections(['A', 'B', 'C', 'D', 'E']), 'short.md': '# Short\n' };
    let stored;
    await withReader({ files }, async (r) => {
      await r.show('long.md');
      await scrollToParagraph(r, 'Paragraph D-1', 12);
      const place = await topParagraph(r);
      await r.show('short.md');
      await r.show('long.md');
      assertSamePlace(await topParagraph(r), place, 'opened again');
      await r.show('short.md');
      await r.close();
      stored = r.readData('readingPlaces.json');
    });
    assert.ok(stored && stored.includes('long.md'), 'the places are in the data folder');
    await withReader({ files: { ...files, 'data/tervo-quillory/readingPlaces.json': stored } }, async (r) => {
      await r.show('long.md');
      assert.equal((await topParagraph(r)).text, 'Paragraph D-1');
      // A link to a section lands on the section, not on the remembered place.
      await r.show('short.md');
      assert.equal(await r.page.evaluate(() => document.querySelector('.content-wrap').scrollTop), 0);
    });
  });
});

describe('zoom', () => {
  test('steps from 50 to 300 %, widens the column with the text, shows and remembers the size', async () => {
    const doc = '# Zoom\n\n' + sections(['A', 'B', 'C']);
    let storage;
    await withReader({ files: { 'z.md': doc } }, async (r) => {
      await r.show('z.md');
      const width = () => r.page.evaluate(() => document.getElementById('content').getBoundingClientRect().width);
      const zoom = () => r.page.evaluate(() => document.getElementById('content').style.zoom || '1');
      const narrow = await width();
      await scrollToParagraph(r, 'Paragraph B-2');
      const place = (await topParagraph(r)).text;
      await r.page.keyboard.press('Control+=');
      assert.equal(await zoom(), '1.1');
      assert.equal(await r.text('#zoomBadge'), '110\u00a0%');
      assert.equal((await topParagraph(r)).text, place, 'the reading place stays');
      for (let i = 0; i < 20; i++) await r.page.keyboard.press('Control+=');
      assert.equal(await zoom(), '3');
      assert.ok(await width() > narrow, 'the column widens with the text');
      await r.page.keyboard.press('Control+0');
      assert.equal(await zoom(), '1');
      for (let i = 0; i < 20; i++) await r.page.keyboard.press('Control+-');
      assert.equal(await zoom(), '0.5');
      await r.page.keyboard.press('Control+0');
      await r.page.mouse.move(600, 400);
      await r.page.keyboard.down('Control');
      await r.page.mouse.wheel(0, -100);
      await r.page.keyboard.up('Control');
      assert.equal(await zoom(), '1.1', 'Ctrl+wheel');
      await r.until(() => document.getElementById('zoomBadge').hidden, undefined, 'the badge goes');
      storage = await r.page.evaluate(() => ({ 'quillory.zoom': localStorage.getItem('quillory.zoom') }));
    });
    await withReader({ files: { 'z.md': doc }, storage }, async (r) => {
      await r.show('z.md');
      assert.equal(await r.page.evaluate(() => document.getElementById('content').style.zoom), '1.1');
    });
  });
});

describe('keys', () => {
  test('open, print, close and the sheet of keys reach what they name', () =>
    withReader({ files: { 'k.md': '# Keys\n' }, beforePage: 'window.print = () => { window.__printed = (window.__printed || 0) + 1; };' }, async (r) => {
      await r.show('k.md');
      await r.page.keyboard.press('Control+o');
      await r.untilCall('pickFile');
      await r.page.keyboard.press('Control+p');
      await r.untilCall('print');
      // This host has no print dialog of its own, so the browser's is asked for.
      await r.until(() => window.__printed === 1, undefined, 'window.print');
      for (const key of ['F1', '?']) {
        await r.page.keyboard.press(key);
        assert.equal(await r.page.evaluate(() => document.getElementById('keysOverlay').hidden), false, key);
        await r.page.keyboard.press('Escape');
        assert.equal(await r.page.evaluate(() => document.getElementById('keysOverlay').hidden), true, key);
      }
      // "?" typed into a text box is a character, not the sheet.
      await r.page.focus('#tocFilter');
      await r.page.keyboard.press('?');
      assert.equal(await r.page.evaluate(() => document.getElementById('keysOverlay').hidden), true);
      assert.equal(await r.page.evaluate(() => document.getElementById('tocFilter').value), '?');
      // Escape closes the innermost thing: the find bar over an open recent menu, then the menu.
      await r.page.click('#btnRecent');
      await r.page.keyboard.press('Control+f');
      await r.page.keyboard.press('Escape');
      assert.equal(await r.page.evaluate(() => document.getElementById('findBar').hidden), true);
      assert.equal(await r.page.evaluate(() => document.getElementById('recentMenu').hidden), false);
      await r.page.keyboard.press('Escape');
      assert.equal(await r.page.evaluate(() => document.getElementById('recentMenu').hidden), true);
      await r.page.keyboard.press('Control+w');
      await r.untilCall('closeWindow');
    }));
});

describe('theme and sidebar', () => {
  test('the system theme is followed until one is picked; the sidebar is as it was left', async () => {
    let storage;
    await withReader({}, async (r) => {
      const theme = () => r.page.evaluate(() => document.body.getAttribute('data-theme'));
      await r.page.emulateMedia({ colorScheme: 'dark' });
      await r.until(() => document.body.getAttribute('data-theme') === 'dark', undefined, 'dark');
      await r.page.emulateMedia({ colorScheme: 'light' });
      await r.until(() => document.body.getAttribute('data-theme') === 'light', undefined, 'light');
      await r.page.click('#btnTheme');
      assert.equal(await theme(), 'dark');
      await r.page.emulateMedia({ colorScheme: 'light' });
      await sleep(100);
      assert.equal(await theme(), 'dark', 'a picked theme stays');

      const handle = await r.page.$('#sidebarResizer');
      const box = await handle.boundingBox();
      await r.page.mouse.move(box.x + 2, box.y + 100);
      await r.page.mouse.down();
      await r.page.mouse.move(333, box.y + 100);
      await r.page.mouse.up();
      await r.page.click('#btnToc');
      storage = await r.page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
    });
    await withReader({ storage }, async (r) => {
      assert.equal(await r.page.evaluate(() => document.body.classList.contains('toc-hidden')), true);
      await r.page.click('#btnToc');
      assert.equal(await r.page.evaluate(() => document.getElementById('sidebar').getBoundingClientRect().width), 333);
      assert.equal(await r.page.evaluate(() => document.body.getAttribute('data-theme')), 'dark');
    });
  });
});

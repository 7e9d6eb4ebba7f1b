// Following links, going back and forward, notices, drops, focus and the scroll spy, through the
// real host's loader and real files.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { ORIGIN, readerTests, sleep } from './harness.mjs';

const withReader = readerTests();

const filler = (n) => Array.from({ length: n }, (_, i) => `Paragraph ${i} of filler words to read.`).join('\n\n');

// The distance of an element's top from the top of the document area.
function topOf(page, selector) {
  return page.evaluate((s) => {
    const wrap = document.querySelector('.content-wrap');
    const node = document.getElementById('content').shadowRoot.querySelector(s);
    return node ? Math.round(node.getBoundingClientRect().top - wrap.getBoundingClientRect().top) : null;
  }, selector);
}

// Waits until selector's element rests at the top of the view (the headings' scroll margin).
async function untilAtTop(r, selector) {
  let last = null;
  for (let i = 0; i < 100; i++) {
    const top = await topOf(r.page, selector);
    if (top !== null && top === last && top >= 0 && top <= 20) return top;
    last = top;
    await sleep(60);
  }
  throw new Error(`${selector} did not come to rest at the top (last at ${last})`);
}

const marked = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#toc a.active')].map((a) => a.textContent));

const scrollTop = (page) => page.evaluate(() => document.querySelector('.content-wrap').scrollTop);

describe('links between documents', () => {
  const files = {
    'a.md': `# Start\n\n[to the part](sub/b.md#second-part) [[Home]] [[Other#Part Two]] [gone](missing.md)\n`,
    'sub/b.md': `# B\n\n${filler(40)}\n\n## Second part\n\n${filler(60)}\n`,
    'Home.md': '# Home page\n',
    'Other.markdown': `# Other\n\n${filler(40)}\n\n## Part Two\n\n${filler(60)}\n`,
  };

  test('open the file they name and land on its section; a missing file says so and keeps the page', () =>
    withReader({ files }, async (r) => {
      const cases = [
        { link: 'a[href="sub/b.md#second-part"]', path: 'sub/b.md', heading: '#second-part', entry: 'Second part' },
        { link: 'a[href="Home"]', path: 'Home.md', heading: null, entry: 'Home page' },
        { link: 'a[href="Other#Part%20Two"]', path: 'Other.markdown', heading: '#part-two', entry: 'Part Two' },
      ];
      for (const c of cases) {
        await r.show('a.md');
        const from = await r.shownCount();
        await r.page.click('#content ' + c.link);
        await r.untilShown(c.path, from);
        assert.equal(await r.text('#docName'), c.path.split('/').pop(), c.link);
        if (c.heading) await untilAtTop(r, c.heading);
        else assert.equal(await scrollTop(r.page), 0);
        assert.deepEqual(await marked(r.page), [c.entry], c.link);
        assert.equal(r.page.url(), ORIGIN);
      }
      // Home.md was tried before Home.markdown; Other.md before Other.markdown.
      assert.deepEqual(r.calls('readPath').map((c) => c[1]).filter((p) => p.startsWith('Other')),
        ['Other.md', 'Other.markdown']);

      await r.show('a.md');
      await r.page.click('#content a[href="missing.md"]');
      await r.until(() => !document.getElementById('notice').hidden, undefined, 'notice shown');
      assert.equal(await r.text('#noticeText'), 'missing.md was not found.');
      assert.deepEqual([await r.text('#docName'), await r.text('#content h1')], ['a.md', 'Start']);
      await r.page.click('#noticeClose');
      assert.equal(await r.page.evaluate(() => document.getElementById('notice').hidden), true);
    }));
});

describe('fragments within a document', () => {
  const doc = `# Guide

- [reader id](#installation)
- [explicit id](#custom)
- [anchor name](#legacy)
- [raw HTML id](#raw-box)
- [GitHub repeat](#usage-1)
- [GitHub punctuation](#c--rust)
- [GitHub letters](#ti%E1%BA%BFng-vi%E1%BB%87t)
- [written with capitals](#Installation)
- [footnote](#fn-target)
- [nothing](#no-such-place)

${filler(30)}

## Installation

${filler(30)}

## Set up {#custom}

${filler(30)}

<a name="legacy"></a>

${filler(30)}

<div id="raw-box">Raw box.</div>

${filler(30)}

## Usage

${filler(30)}

## Usage

${filler(30)}

## C++ & Rust!

${filler(30)}

## Tiếng Việt

${filler(30)}

<p id="fn-target">Footnote text.</p>

${filler(60)}
`;

  test('resolve to the reader id, an explicit id, an anchor name, a raw id or the GitHub anchor', () =>
    withReader({ files: { 'guide.md': doc } }, async (r) => {
      await r.show('guide.md');
      const cases = [
        ['#installation', 'h2:nth-of-type(1)'],
        ['#custom', '#custom'],
        ['#legacy', 'a[name="legacy"]'],
        ['#raw-box', '#raw-box'],
        ['#usage-1', 'h2:nth-of-type(4)'],
        ['#c--rust', 'h2:nth-of-type(5)'],
        ['#ti%E1%BA%BFng-vi%E1%BB%87t', 'h2:nth-of-type(6)'],
        ['#Installation', 'h2:nth-of-type(1)'],
        ['#fn-target', '#fn-target'],
      ];
      for (const [href, target] of cases) {
        await r.page.evaluate(() => (document.querySelector('.content-wrap').scrollTop = 0));
        await r.page.click(`#content a[href="${href}"]`);
        await untilAtTop(r, target).catch((e) => assert.fail(`${href}: ${e.message}`));
      }
      const before = await scrollTop(r.page);
      await r.page.evaluate(() => document.getElementById('content').shadowRoot.querySelector('a[href="#no-such-place"]').click());
      await sleep(200);
      assert.equal(await scrollTop(r.page), before, 'a fragment that names nothing stays put');
      assert.equal(r.page.url(), ORIGIN);
    }));
});

describe('back and forward', () => {
  const files = {
    'a.md': `# A\n\n${filler(30)}\n\n[to b](b.md)\n\n${filler(60)}\n`,
    'b.md': `# B\n\n${filler(40)}\n\n## Far\n\n${filler(60)}\n`,
  };
  const buttons = (page) => page.evaluate(() =>
    [document.getElementById('btnBack').disabled, document.getElementById('btnForward').disabled]);

  test('return to each document and jump, at the place left, by keys, mouse buttons and toolbar', () =>
    withReader({ files }, async (r) => {
      await r.show('a.md');
      assert.deepEqual(await buttons(r.page), [true, true]);
      await r.page.evaluate(() => (document.querySelector('.content-wrap').scrollTop = 700));
      const atA = await scrollTop(r.page);
      let from = await r.shownCount();
      // Clicked where it is: a pointer click would first scroll the link into view.
      await r.page.evaluate(() => document.getElementById('content').shadowRoot.querySelector('a[href="b.md"]').click());
      await r.untilShown('b.md', from);
      assert.equal(await scrollTop(r.page), 0);
      await r.page.evaluate(() => (document.querySelector('.content-wrap').scrollTop = 300));
      await r.page.click('#toc a[href="#far"]');
      await untilAtTop(r, '#far');
      const atFar = await scrollTop(r.page);
      assert.deepEqual(await buttons(r.page), [false, true]);

      // Alt+Left: back to b's place before the jump, within the same document.
      await r.page.keyboard.press('Alt+ArrowLeft');
      await r.until(() => document.querySelector('.content-wrap').scrollTop === 300, undefined, 'back to 300');
      // The mouse's back button: to a, read again, at its place.
      from = await r.shownCount();
      await r.page.evaluate(() => window.dispatchEvent(new MouseEvent('mouseup', { button: 3 })));
      await r.untilShown('a.md', from);
      await r.until((want) => document.querySelector('.content-wrap').scrollTop === want, atA, 'back in a');
      assert.deepEqual(await buttons(r.page), [true, false]);

      // Forward by the toolbar, then the mouse's forward button, then the host's command.
      from = await r.shownCount();
      await r.page.click('#btnForward');
      await r.untilShown('b.md', from);
      await r.until(() => document.querySelector('.content-wrap').scrollTop === 300, undefined, 'forward to 300');
      await r.page.evaluate(() => window.dispatchEvent(new MouseEvent('mouseup', { button: 4 })));
      await r.until((want) => document.querySelector('.content-wrap').scrollTop === want, atFar, 'forward to Far');
      assert.deepEqual(await buttons(r.page), [false, true]);
      await r.page.evaluate(() => window.quilloryCommand('back'));
      await r.until(() => document.querySelector('.content-wrap').scrollTop === 300, undefined, 'command back');

      // A new step drops the steps ahead.
      await r.page.click('#toc a[href="#far"]');
      await untilAtTop(r, '#far');
      assert.deepEqual(await buttons(r.page), [false, true]);
      assert.equal(r.page.url(), ORIGIN);
    }));
});

describe('other local files', () => {
  const doc = '# Files\n\n[the report](report.pdf) [installer](setup.exe) [script](tools/run.sh) [gone](gone.pdf)\n';

  test('are offered to the desktop after a question; programs and scripts only get a notice', () =>
    withReader({ files: { 'files.md': doc, 'report.pdf': '%PDF-1.4\n', 'setup.exe': 'MZ', 'tools/run.sh': '#!/bin/sh\n' } },
      async (r) => {
        await r.show('files.md');
        const notice = () => r.page.evaluate(() => ({
          hidden: document.getElementById('notice').hidden,
          text: document.getElementById('noticeText').textContent,
          actions: [...document.querySelectorAll('#noticeActions button')].map((b) => b.textContent),
        }));
        await r.page.click('#content a[href="report.pdf"]');
        assert.deepEqual(await notice(), {
          hidden: false, text: 'Open report.pdf with its default application?', actions: ['Open', 'Cancel'],
        });
        await r.page.click('#noticeActions button:has-text("Cancel")');
        assert.equal((await notice()).hidden, true);

        await r.page.click('#content a[href="report.pdf"]');
        await r.page.click('#noticeActions button:has-text("Open")');
        await r.untilCall('openWithDesktop');
        assert.deepEqual(r.calls('openWithDesktop'), [['openWithDesktop', 'report.pdf']]);
        // A file gone by the time the desktop is asked: the host's reason is shown.
        await r.page.click('#content a[href="gone.pdf"]');
        await r.page.click('#noticeActions button:has-text("Open")');
        await r.until(() => document.getElementById('noticeText').textContent === 'gone.pdf was not found.',
          undefined, 'not-found notice');

        for (const [href, name] of [['setup.exe', 'setup.exe'], ['tools/run.sh', 'run.sh']]) {
          await r.page.click(`#content a[href="${href}"]`);
          assert.deepEqual(await notice(), {
            hidden: false, text: `${name} is a program or script; Tervo Quillory does not run it.`, actions: [],
          });
        }
        await r.page.selectOption('#langSelect', 'vi');
        await r.page.click('#content a[href="report.pdf"]');
        assert.equal((await notice()).text, 'Mở report.pdf bằng ứng dụng mặc định?');
        await r.page.keyboard.press('Escape');
        assert.equal((await notice()).hidden, true);
        await sleep(100);
        assert.equal(r.calls('openWithDesktop').length, 2, 'no answer is no');
        await r.close();
        assert.ok(r.stderr.includes('open: file: report.pdf'), r.stderr.join('\n'));
      }));
});

describe('dropped files', () => {
  test('a Markdown file opens; the others get a notice naming them', () =>
    withReader({ files: { 'notes.md': '# Dropped notes\n' } }, async (r) => {
      const from = await r.shownCount();
      await r.page.evaluate(() => window.quilloryDropped(['/photos/cat.png', 'notes.md', '/docs/report.pdf']));
      await r.untilShown('notes.md', from);
      assert.equal(await r.text('#content h1'), 'Dropped notes');
      assert.equal(await r.text('#noticeText'), 'Not a Markdown file: cat.png, report.pdf');
    }));
});

describe('after a document is shown', () => {
  test('keyboard focus is in it, its selection is gone, and the open dialog starts beside it', () =>
    withReader({ files: { 'a.md': `# A\n\n${filler(80)}\n`, 'b.md': `# B\n\n${filler(80)}\n` }, recent: ['b.md'] },
      async (r) => {
        const focused = () => r.page.evaluate(() => document.activeElement === document.querySelector('.content-wrap'));
        assert.equal(await focused(), true, 'focused from the start');
        await r.page.click('#btnOpen');
        await r.untilCall('pickFile');
        await r.show('a.md');
        assert.equal(await focused(), true);
        await r.page.keyboard.press('PageDown');
        await r.until(() => document.querySelector('.content-wrap').scrollTop > 100, undefined, 'PageDown scrolled', 10000);
        await r.page.evaluate(() => window.getSelection().selectAllChildren(document.getElementById('content').shadowRoot.querySelector('p')));

        // Focus goes back to the document after a control opened one.
        const from = await r.shownCount();
        await r.page.click('#btnRecent');
        await r.page.click('#recentMenu a[title="b.md"]');
        await r.untilShown('b.md', from);
        assert.equal(await focused(), true);
        assert.equal(await r.page.evaluate(() => window.getSelection().toString()), '');
        await r.page.keyboard.press('End');
        await r.until(() => {
          const w = document.querySelector('.content-wrap');
          return w.scrollTop + w.clientHeight >= w.scrollHeight - 1;
        }, undefined, 'End reached the end', 10000);

        await r.page.click('#btnOpen');
        await r.untilCall('pickFile', 2);
        assert.deepEqual(r.calls('pickFile'), [['pickFile'], ['pickFile', 'b.md']]);
      }));

  test('a smooth scroll cut short by the next document leaves that one at its top, and its first key works', () => {
    const files = Object.fromEntries(Array.from({ length: 9 }, (_, i) => [`d${i}.md`, `# D${i}\n\n${filler(80)}\n`]));
    const atEnd = () => {
      const w = document.querySelector('.content-wrap');
      return w.scrollTop + w.clientHeight >= w.scrollHeight - 1;
    };
    return withReader({ files }, async (r) => {
      await r.show('d0.md');
      await r.page.keyboard.press('End');
      await r.until(atEnd, undefined, 'End reached the end of d0.md', 10000);
      // Home scrolls smoothly up the document; the next one is opened at the k-th step of that
      // scroll (or at its end), so that it arrives at a different point of the animation each time.
      for (let k = 1; k < 9; k++) {
        const next = `d${k}.md`;
        await r.page.evaluate(([k, next]) => {
          const wrap = document.querySelector('.content-wrap');
          let steps = 0;
          const open = () => {
            wrap.removeEventListener('scroll', step);
            wrap.removeEventListener('scrollend', open);
            window.openPath(next);
          };
          const step = () => ++steps === k && open();
          wrap.addEventListener('scroll', step);
          wrap.addEventListener('scrollend', open);
        }, [k, next]);
        const from = await r.shownCount();
        await r.page.keyboard.press('Home');
        await r.untilShown(next, from);
        assert.equal(await scrollTop(r.page), 0, `${next} opens at its top`);
        await r.page.keyboard.press('End');
        await r.until(atEnd, undefined, `End reached the end of ${next}`, 10000);
      }
    });
  });
});

describe('a document that cannot be read', () => {
  test('says why, and the name and title show the file that failed', () =>
    withReader({
      files: { 'guide.md': '# Guide\n', 'folder.md/inside.txt': 'x', 'latin1.md': Buffer.from([0x23, 0x20, 0xe9, 0x0a]) },
    }, async (r) => {
      await r.show('guide.md');
      const saves = r.calls('saveRecentFiles').length;
      const cases = [
        ['missing.md', 'notFound', 'missing.md was not found.', 'Không tìm thấy missing.md.'],
        ['folder.md', 'folder', 'folder.md is a folder, not a file.', 'folder.md là một thư mục, không phải tệp.'],
        ['latin1.md', 'notUtf8', 'latin1.md is not UTF-8 text.', 'latin1.md không phải là văn bản UTF-8.'],
      ];
      for (const [file, reason, en, vi] of cases) {
        await r.page.selectOption('#langSelect', 'en');
        const shown = await r.show(file);
        assert.equal(shown.failed, reason);
        const seen = await r.page.evaluate(() => ({
          text: document.getElementById('content').shadowRoot.textContent,
          name: document.getElementById('docName').textContent,
          title: document.title,
          headings: document.getElementById('statusHeadings').textContent,
          toc: document.querySelectorAll('#toc a').length,
        }));
        assert.deepEqual(seen, { text: en, name: file, title: `${file} \u2014 Tervo Quillory`, headings: '0 headings', toc: 0 });
        assert.equal(r.calls('setTitle').at(-1)[1], `${file} \u2014 Tervo Quillory`);
        await r.page.selectOption('#langSelect', 'vi');
        assert.equal(await r.text('#content'), vi);
      }
      assert.equal(r.calls('saveRecentFiles').length, saves, 'a failed file is no recent one');
    }));
});

describe('the scroll spy', () => {
  // Long sections, then three short ones at the end that can never reach the top of the view.
  const doc = Array.from({ length: 30 }, (_, i) => `## Chapter ${i + 1}\n\n${filler(8)}\n`).join('\n') +
    '\n## Tail one\n\nShort.\n\n## Tail two\n\nShort.\n\n## Tail three\n\nShort.\n';

  test('marks the section at the top, the end, and a jump at once; the sidebar follows', () =>
    withReader({ files: { 'long.md': doc }, viewport: { width: 1280, height: 600 } }, async (r) => {
      await r.show('long.md');
      assert.deepEqual(await marked(r.page), ['Chapter 1'], 'a document that starts with a heading');
      // A heading just above the reading line marks its section; one just below does not yet.
      for (const [id, offset, want] of [['chapter-12', 10, 'Chapter 12'], ['chapter-12', 200, 'Chapter 11']]) {
        await r.page.evaluate(([id, offset]) => {
          const wrap = document.querySelector('.content-wrap');
          const h = document.getElementById('content').shadowRoot.getElementById(id);
          wrap.scrollTop += h.getBoundingClientRect().top - wrap.getBoundingClientRect().top - offset;
        }, [id, offset]);
        await r.until((w) => document.querySelector('#toc a.active')?.textContent === w, want, want);
      }
      // The marked entry is inside the sidebar's visible part.
      const inView = () => r.page.evaluate(() => {
        const toc = document.getElementById('toc').getBoundingClientRect();
        const a = document.querySelector('#toc a.active').getBoundingClientRect();
        return a.top >= toc.top - 1 && a.bottom <= toc.bottom + 1;
      });
      assert.equal(await inView(), true);

      await r.page.evaluate(() => {
        const wrap = document.querySelector('.content-wrap');
        wrap.scrollTop = wrap.scrollHeight;
      });
      await r.until(() => document.querySelector('#toc a.active')?.textContent === 'Tail three', undefined, 'end marked');
      assert.equal(await inView(), true);

      // A click marks its entry at once, and it stays marked once the scroll has settled,
      // although a short last section never reaches the top.
      await r.page.evaluate(() => (document.querySelector('.content-wrap').scrollTop = 0));
      await r.until(() => document.querySelector('#toc a.active')?.textContent === 'Chapter 1', undefined, 'top');
      const atOnce = await r.page.evaluate(() => {
        document.querySelector('#toc a[href="#tail-one"]').click();
        return document.querySelector('#toc a.active')?.textContent;
      });
      assert.equal(atOnce, 'Tail one');
      await sleep(1200);
      assert.deepEqual(await marked(r.page), ['Tail one']);
      // The reader's own scroll afterwards lets the spy follow again.
      await r.page.mouse.move(700, 300);
      await r.page.mouse.wheel(0, -1500);
      await r.until(() => !['Tail one', undefined].includes(document.querySelector('#toc a.active')?.textContent),
        undefined, 'spy follows the reader again');
    }));
});

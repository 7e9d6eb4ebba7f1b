// The recent menu and list, the sidebar handle and the About dialog, against the real host.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { readerTests, sleep } from './harness.mjs';

const withReader = readerTests();

const paths = (n) => Array.from({ length: n }, (_, i) => `/notes/doc${i + 1}.md`);

function recentView(page) {
  return page.evaluate(() => ({
    names: [...document.querySelectorAll('#recentList .recent-name')].map((e) => e.textContent),
    pages: [...document.querySelectorAll('#recentPagination button')].map(
      (b) => b.textContent + (b.classList.contains('active') ? '*' : '')),
  }));
}

describe('recent files', () => {
  const cases = [
    { stored: 5, names: ['doc1.md', 'doc2.md', 'doc3.md', 'doc4.md', 'doc5.md'], pages: [] },
    { stored: 6, names: ['doc1.md', 'doc2.md', 'doc3.md', 'doc4.md', 'doc5.md'], pages: ['1*', '2'] },
    { stored: 10, names: ['doc1.md', 'doc2.md', 'doc3.md', 'doc4.md', 'doc5.md'], pages: ['1*', '2'] },
  ];
  for (const c of cases) {
    test(`${c.stored} stored entries show ${c.pages.length || 'no'} page buttons`, () =>
      withReader({ recent: paths(c.stored) }, async (r) => {
        assert.deepEqual(await recentView(r.page), { names: c.names, pages: c.pages });
      }));
  }

  test('page 2 of seven entries shows entries six and seven', () =>
    withReader({ recent: paths(7) }, async (r) => {
      await r.page.click('#recentPagination button:nth-child(2)');
      assert.deepEqual(await recentView(r.page), { names: ['doc6.md', 'doc7.md'], pages: ['1', '2*'] });
      const paths = await r.page.$$eval('#recentList .recent-path', (e) => e.map((x) => x.textContent));
      assert.deepEqual(paths, ['/notes/doc6.md', '/notes/doc7.md']);
    }));

  test('the menu button toggles the menu; a click outside closes it', () =>
    withReader({ recent: ['C:\\docs\\win.md', '/home/u/linux.md'] }, async (r) => {
      const menu = () => r.page.evaluate(() => ({
        hidden: document.getElementById('recentMenu').hidden,
        drawn: getComputedStyle(document.getElementById('recentMenu')).display !== 'none',
        items: [...document.querySelectorAll('#recentMenu a')].map((a) => [a.textContent, a.title]),
      }));
      const closed = await menu();
      assert.equal(closed.hidden, true);
      assert.deepEqual(closed.items, [['win.md', 'C:\\docs\\win.md'], ['linux.md', '/home/u/linux.md']]);
      await r.page.hover('#btnRecent');
      assert.equal((await menu()).drawn, false, 'hovering a hidden menu draws nothing');

      await r.page.click('#btnRecent');
      assert.deepEqual([(await menu()).hidden, (await menu()).drawn], [false, true]);
      await r.page.click('#btnRecent');
      assert.equal((await menu()).hidden, true);

      await r.page.click('#btnRecent');
      await r.page.mouse.click(700, 500);
      assert.equal((await menu()).hidden, true);
    }));
});

describe('Open buttons', () => {
  test('a cancelled pick opens nothing and leaves the empty state', () =>
    withReader({}, async (r) => {
      await r.page.click('#btnOpen');
      await r.page.click('#btnOpenEmpty');
      await r.untilCall('pickFile', 2);
      await sleep(100);
      assert.deepEqual(r.calls('readPath'), []);
      assert.equal(await r.page.evaluate(() => getComputedStyle(document.getElementById('emptyState')).display), 'block');
    }));
});

describe('sidebar handle', () => {
  const cases = [
    { x: 150, width: 200 },
    { x: 333, width: 333 },
    { x: 600, width: 420 },
  ];
  test('dragging sets the width within 200 to 420 pixels', () =>
    withReader({}, async (r) => {
      for (const c of cases) {
        const box = await r.page.locator('#sidebarResizer').boundingBox();
        await r.page.mouse.move(box.x + 2, box.y + 100);
        await r.page.mouse.down();
        await r.page.mouse.move(c.x, 300, { steps: 3 });
        await r.page.mouse.up();
        const width = await r.page.evaluate(() => document.getElementById('sidebar').getBoundingClientRect().width);
        assert.equal(Math.round(width), c.width, `drag to x=${c.x}`);
        // Released: moving on changes nothing.
        await r.page.mouse.move(250, 300);
        const still = await r.page.evaluate(() => document.getElementById('sidebar').getBoundingClientRect().width);
        assert.equal(Math.round(still), c.width);
      }
    }));

  test('the contents button hides the sidebar and its handle', () =>
    withReader({}, async (r) => {
      await r.page.click('#btnToc');
      const hidden = await r.page.evaluate(() => [
        getComputedStyle(document.getElementById('sidebar')).display,
        getComputedStyle(document.getElementById('sidebarResizer')).display,
        document.querySelector('.content-wrap').getBoundingClientRect().width,
      ]);
      assert.deepEqual(hidden, ['none', 'none', 1280]);
      await r.page.click('#btnToc');
      assert.equal(await r.page.evaluate(() => document.body.classList.contains('toc-hidden')), false);
    }));
});

describe('About dialog', () => {
  const isOpen = (r) => r.page.evaluate(() => !document.getElementById('aboutOverlay').hidden);

  test('opens with the host version and closes three ways; Escape while closed does nothing', () =>
    withReader({}, async (r) => {
      await r.page.keyboard.press('Escape');
      assert.equal(await isOpen(r), false);
      const closers = [
        () => r.page.click('#btnAboutClose'),
        () => r.page.mouse.click(10, 790), // the dimmed backdrop
        () => r.page.keyboard.press('Escape'),
      ];
      for (const close of closers) {
        // The markup already says 0.1.0; clear it so only the host's answer can put it back.
        await r.page.evaluate(() => (document.getElementById('aboutVersion').textContent = ''));
        await r.page.click('#btnAbout');
        await r.until(() => !document.getElementById('aboutOverlay').hidden, undefined, 'dialog open');
        assert.equal(await r.text('#aboutVersion'), '0.1.0');
        // A press inside the dialog is not a press on the backdrop.
        await r.page.mouse.click(640, 400);
        assert.equal(await isOpen(r), true);
        await close();
        assert.equal(await isOpen(r), false);
      }
      assert.equal(r.calls('appVersion').length, 3);
    }));

  test('a copy button shows the copied text for a while, also when clicked twice', () =>
    withReader({}, async (r) => {
      await r.page.click('#btnAbout');
      await r.until(() => !document.getElementById('aboutOverlay').hidden);
      const button = r.page.locator('.copy-btn').first();
      await button.click();
      await r.until(() => document.querySelector('.copy-btn').textContent === 'Copied');
      await sleep(400);
      await button.click();
      await sleep(200);
      assert.equal(await button.textContent(), 'Copied');
      await r.until(() => document.querySelector('.copy-btn').textContent === 'Copy', undefined,
        'copy restored', 2000);
      await sleep(700); // past the second click's restore as well
      assert.equal(await button.textContent(), 'Copy');
    }));

  test('each copy button puts its own text on the clipboard', () =>
    withReader({}, async (r) => {
      await r.page.click('#btnAbout');
      await r.until(() => !document.getElementById('aboutOverlay').hidden);
      const buttons = r.page.locator('.copy-btn');
      const want = await buttons.evaluateAll((all) => all.map((b) => b.dataset.copy));
      // The values themselves are build configuration, checked where the page is built.
      assert.equal(new Set(want).size, 5);
      const copied = [];
      for (let i = 0; i < want.length; i++) {
        await buttons.nth(i).click();
        await r.until((n) => document.querySelectorAll('.copy-btn')[n].textContent === 'Copied', i, 'copied');
        copied.push(await r.page.evaluate(() => navigator.clipboard.readText()));
      }
      assert.deepEqual(copied, want);
    }));

  test('registration and its undoing show their results in the chosen language with the host reason', () =>
    withReader({}, async (r) => {
      await r.page.click('#btnAbout');
      await r.until(() => !document.getElementById('aboutOverlay').hidden);
      await r.page.click('#btnRegisterAssoc');
      await r.until(() => document.getElementById('assocStatus').textContent !== '');
      assert.equal(await r.text('#assocStatus'), 'Registration failed: no desktop session');

      await r.page.keyboard.press('Escape');
      await r.page.selectOption('#langSelect', 'vi');
      await r.page.click('#btnAbout');
      await r.until(() => !document.getElementById('aboutOverlay').hidden);
      await r.page.click('#btnRegisterAssoc');
      await r.until(() => document.getElementById('assocStatus').textContent.startsWith('Đăng ký'));
      assert.equal(await r.text('#assocStatus'), 'Đăng ký thất bại: no desktop session');
      await r.page.click('#btnUnregisterAssoc');
      await r.until(() => document.getElementById('assocStatus').textContent.startsWith('Gỡ'));
      assert.equal(await r.text('#assocStatus'), 'Gỡ thất bại: no desktop session');

      await r.page.click('#btnDefaultApps');
      await r.untilCall('openDefaultApps');
    }));
});

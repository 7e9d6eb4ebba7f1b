// Document enhancements: highlighted code with its label and copy button, typeset math, diagrams,
// alerts, footnote back-links and the picture overlay, with their failure paths.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { ORIGIN, SHOWN, readerTests, sleep } from './harness.mjs';

const withReader = readerTests();

// Each language name as documents write it, the block's text, and whether it is highlighted.
const BLOCKS = [
  ['js', 'const answer = 42; // the answer\n', true],
  ['c++', '#include <vector>\nint main() { return 0; }\n', true],
  ['sh', 'echo "hello" | grep h\n', true],
  ['shell', 'export PATH="$HOME/bin:$PATH"\n', true],
  ['yml', 'name: build\non: [push]\n', true],
  ['py', 'def f(x):\n    return x * 2  # twice\n', true],
  ['TypeScript', 'let n: number = 1;\n', true],
  ['html', '<p class="x">a &amp; b</p>\n', true],
  ['nosuchlanguage', 'plain text <b>stays</b>\n', false],
  ['', 'no language at all\n', false],
];

function fence([language, text]) {
  return '```' + language + '\n' + text + '```\n';
}

// What the page made of each code block, in order.
function codeBlocks(page) {
  return page.evaluate(() => [...document.getElementById('content').shadowRoot.querySelectorAll('pre > code')].map((code) => {
    const frame = code.closest('.code-block');
    const foreign = [...code.querySelectorAll('*')].filter((e) => e.tagName !== 'SPAN' ||
      [...e.attributes].some((a) => a.name !== 'class'));
    return {
      text: code.textContent,
      spans: code.querySelectorAll('span').length,
      foreign: foreign.map((e) => e.outerHTML),
      label: frame?.querySelector('.code-lang')?.textContent,
      button: frame?.querySelector('button.code-copy')?.textContent,
    };
  }));
}

describe('code blocks', () => {
  test('are highlighted for a named language and its aliases, keep their text, and stay plain otherwise', () =>
    withReader({ files: { 'code.md': BLOCKS.map(fence).join('\n') + '\n    indented\n' } }, async (r) => {
      await r.show('code.md');
      await r.until(() => document.getElementById('content').shadowRoot.querySelectorAll('code.hljs').length >= 8, undefined, 'highlighted');
      const seen = await codeBlocks(r.page);
      assert.equal(seen.length, BLOCKS.length + 1);
      BLOCKS.forEach(([language, text, highlighted], i) => {
        assert.equal(seen[i].text, text, language);
        assert.equal(seen[i].spans > 0, highlighted, language);
        assert.deepEqual(seen[i].foreign, [], language);
        assert.equal(seen[i].label, language, language);
        assert.equal(seen[i].button, 'Copy', language);
      });
      assert.deepEqual(seen.at(-1), { text: 'indented\n', spans: 0, foreign: [], label: '', button: 'Copy' });
    }));

  test('are highlighted and get their label and button as they come near the view, not all at once', () => {
    const doc = Array.from({ length: 400 }, (_, i) => `Block ${i}.\n\n` + fence(['js', `let v${i} = ${i};\n`])).join('\n');
    // Looked at as the document is announced, before anything else answers the announcement.
    const beforePage = `window.addEventListener('${SHOWN}', () => {
      window.__framedWhenShown = [...document.getElementById('content').shadowRoot.querySelectorAll('pre')]
        .every((pre) => pre.parentElement.classList.contains('code-block') &&
          pre.previousElementSibling.classList.contains('code-tools'));
    });`;
    return withReader({ files: { 'many.md': doc }, beforePage }, async (r) => {
      await r.show('many.md');
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('code.hljs'), undefined, 'first blocks highlighted');
      const state = () => r.page.evaluate(() => {
        const codes = [...document.getElementById('content').shadowRoot.querySelectorAll('pre > code')];
        const button = (code) => code.closest('.code-block').querySelector('button.code-copy')?.textContent;
        return { first: codes[0].classList.contains('hljs'), last: codes.at(-1).classList.contains('hljs'),
          done: codes.filter((c) => c.classList.contains('hljs')).length, all: codes.length,
          tooled: codes.filter(button).length, buttons: [button(codes[0]), button(codes.at(-1))] };
      });
      const atTop = await state();
      assert.equal(atTop.first, true);
      assert.equal(atTop.last, false);
      assert.ok(atTop.done < atTop.all / 4, `${atTop.done} of ${atTop.all} highlighted at the top`);
      assert.ok(atTop.tooled < atTop.all / 4, `${atTop.tooled} of ${atTop.all} with their tools at the top`);
      assert.deepEqual(atTop.buttons, ['Copy', undefined]);
      await r.page.evaluate(() => {
        const wrap = document.querySelector('.content-wrap');
        wrap.scrollTop = wrap.scrollHeight;
      });
      await r.until(() => [...document.getElementById('content').shadowRoot.querySelectorAll('pre > code')].at(-1).classList.contains('hljs'),
        undefined, 'last block highlighted after scrolling to it');
      const atEnd = await state();
      assert.equal(atEnd.last, true);
      assert.deepEqual(atEnd.buttons, ['Copy', 'Copy']);
      // Every block has its frame and the room for its tools from the moment its part is attached,
      // far from the view too, so nothing moves when they are put in.
      assert.ok(await r.page.evaluate(() => window.__framedWhenShown), 'every block framed when shown');
    });
  });

  test('copy their text exactly as written, from the mouse or the keyboard, and say so', () =>
    withReader({ files: { 'copy.md': fence(BLOCKS[1]) + '\n' + fence(BLOCKS[7]) } }, async (r) => {
      await r.show('copy.md');
      const clipboard = () => r.page.evaluate(() => navigator.clipboard.readText());
      const focused = () => r.page.evaluate(() => {
        let e = document.activeElement;
        while (e?.shadowRoot?.activeElement) e = e.shadowRoot.activeElement;
        return e?.className;
      });
      const buttons = r.page.locator('#content button.code-copy');
      await buttons.nth(0).click();
      await r.until(() => document.getElementById('content').shadowRoot.querySelectorAll('button.code-copy')[0].textContent === 'Copied',
        undefined, 'Copied shown');
      assert.equal(await clipboard(), BLOCKS[1][1]);
      await buttons.nth(1).focus();
      await r.page.keyboard.press('Enter');
      await r.until(() => document.getElementById('content').shadowRoot.querySelectorAll('button.code-copy')[1].textContent === 'Copied',
        undefined, 'Copied shown for the keyboard');
      assert.equal(await clipboard(), BLOCKS[7][1]);
      assert.equal(await focused(), 'code-copy', 'the keyboard stays on the button');
      // The word goes back, and follows the interface language.
      await r.until(() => document.getElementById('content').shadowRoot.querySelectorAll('button.code-copy')[0].textContent === 'Copy',
        undefined, 'Copy back', 4000);
      await r.page.selectOption('#langSelect', 'vi');
      assert.equal(await r.text('#content button.code-copy'), 'Chép');
    }));

  test('token colours keep 4.5:1 against the code background in both themes', () =>
    withReader({ files: { 'tokens.md': BLOCKS.slice(0, 8).map(fence).join('\n') + fence(['diff', '- old\n+ new\n']) } },
      async (r) => {
        await r.show('tokens.md');
        await r.until(() => document.getElementById('content').shadowRoot.querySelectorAll('code.hljs').length >= 9, undefined, 'highlighted');
        for (const theme of ['light', 'dark']) {
          await r.page.evaluate((t) => document.body.setAttribute('data-theme', t), theme);
          const worst = await r.page.evaluate(() => {
            const rgb = (s) => s.match(/[\d.]+/g).slice(0, 3).map(Number);
            const lum = (c) => {
              const [r, g, b] = c.map((v) => {
                const x = v / 255;
                return x <= 0.04045 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
              });
              return 0.2126 * r + 0.7152 * g + 0.0722 * b;
            };
            const ratio = (a, b) => (Math.max(lum(a), lum(b)) + 0.05) / (Math.min(lum(a), lum(b)) + 0.05);
            const seen = {};
            for (const span of document.getElementById('content').shadowRoot.querySelectorAll('code.hljs span')) {
              const bg = rgb(getComputedStyle(span.closest('pre')).backgroundColor);
              const key = span.className;
              seen[key] = Math.min(seen[key] ?? 99, ratio(rgb(getComputedStyle(span).color), bg));
            }
            return Object.entries(seen).sort((a, b) => a[1] - b[1]);
          });
          assert.ok(worst.length >= 8, `${theme}: too few token kinds seen: ${JSON.stringify(worst)}`);
          assert.ok(worst[0][1] >= 4.5, `${theme}: ${worst[0][0]} has ${worst[0][1].toFixed(2)}:1`);
        }
      }));

  test('their label and button, and the alerts\' titles, move nothing below them', () => {
    const doc = BLOCKS.map(fence).join('\nText.\n\n') + '\n> [!NOTE]\n> A note.\n\n> [!WARNING]\n> - a list\n\n' +
      '<p id="end">The end.</p>\n';
    // Registered before the page's own listeners: where the last paragraph was when first painted.
    const before = `window.addEventListener('${'quillory:documentshown'}', () => {
      window.__endTop = document.getElementById('content').shadowRoot.getElementById('end').getBoundingClientRect().top;
    });`;
    return withReader({ files: { 'stable.md': doc }, beforePage: before }, async (r) => {
      await r.show('stable.md');
      await r.until(() => {
        const doc = document.getElementById('content').shadowRoot;
        return doc.querySelectorAll('.code-tools').length === 10 && doc.querySelectorAll('.markdown-alert-title').length === 2;
      }, undefined, 'enhanced');
      const moved = await r.page.evaluate(() =>
        document.getElementById('content').shadowRoot.getElementById('end').getBoundingClientRect().top - window.__endTop);
      assert.ok(Math.abs(moved) < 1, `the last paragraph moved by ${moved}px`);
    });
  });

  test('long lines scroll inside their block and long inline code wraps in the column', () => {
    const long = 'x'.repeat(400);
    return withReader({ files: { 'wide.md': fence(['js', `const s = "${long}";\n`]) + `\nSee \`${long}\` here.\n` } },
      async (r) => {
        await r.show('wide.md');
        const seen = await r.page.evaluate(() => {
          const pre = document.getElementById('content').shadowRoot.querySelector('pre');
          const inline = document.getElementById('content').shadowRoot.querySelector('p code');
          const column = document.getElementById('content');
          return {
            preScrolls: pre.scrollWidth > pre.clientWidth,
            preWithin: pre.getBoundingClientRect().right <= column.getBoundingClientRect().right,
            inlineWithin: inline.getBoundingClientRect().right <= inline.parentElement.getBoundingClientRect().right + 1,
            columnScrolls: document.querySelector('.content-wrap').scrollWidth > document.querySelector('.content-wrap').clientWidth,
          };
        });
        assert.deepEqual(seen, { preScrolls: true, preWithin: true, inlineWithin: true, columnScrolls: false });
      });
  });

  test('only the wide code blocks near the view scroll, and a jump to a heading stays on it', () => {
    const wide = 'w'.repeat(300);
    const filler = Array.from({ length: 12 }, (_, i) => `Line ${i} of the text between the blocks.`).join('\n\n');
    const sections = Array.from({ length: 40 }, (_, i) =>
      `## Section ${i}\n\n${fence(['', i % 2 ? 'short line\n' : `${wide}\n`])}\n${filler}\n`);
    return withReader({ files: { 'blocks.md': sections.join('\n') } }, async (r) => {
      await r.show('blocks.md');
      const states = () => r.page.evaluate(() => {
        const root = document.getElementById('content').shadowRoot;
        return [...root.querySelectorAll('pre')].map((pre) => getComputedStyle(pre).overflowX);
      });
      await r.until(() => getComputedStyle(document.getElementById('content').shadowRoot.querySelector('pre')).overflowX === 'auto',
        undefined, 'the first wide block scrolls');
      const first = await states();
      assert.equal(first[0], 'auto', 'the wide block in view scrolls');
      assert.equal(first[1], 'hidden', 'a short block does not');
      assert.equal(first[38], 'hidden', 'a wide block far below does not');
      // A jump far down: the blocks near the new place start scrolling, those near the top stop,
      // and the heading stays where the jump put it.
      const landed = await r.page.evaluate(async () => {
        const root = document.getElementById('content').shadowRoot;
        const wrap = document.querySelector('.content-wrap');
        const heading = root.querySelectorAll('h2')[30];
        heading.scrollIntoView({ block: 'start', behavior: 'instant' });
        const at = heading.getBoundingClientRect().top;
        for (let i = 0; i < 4; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
        return { moved: heading.getBoundingClientRect().top - at, top: wrap.scrollTop };
      });
      assert.ok(landed.top > 0);
      assert.equal(landed.moved, 0, 'the heading jumped to stays in place');
      const after = await states();
      assert.equal(after[0], 'hidden', 'the first block, far above now, no longer scrolls');
      assert.equal(after[30], 'auto', 'the wide block under the heading scrolls');
      // One section back up, where blocks above the heading start scrolling: it stays too.
      const back = await r.page.evaluate(async () => {
        const root = document.getElementById('content').shadowRoot;
        const heading = root.querySelectorAll('h2')[29];
        heading.scrollIntoView({ block: 'start', behavior: 'instant' });
        const at = heading.getBoundingClientRect().top;
        for (let i = 0; i < 4; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
        return heading.getBoundingClientRect().top - at;
      });
      assert.equal(back, 0);
    });
  });
});

describe('math', () => {
  const MATH = [
    'Inline $x^2 + y^2 = z^2$ and display',
    '$$\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}$$',
    'Broken $\\frac{a$ and defining $\\gdef\\leak{L}\\leak$ then using $\\leak$.',
    '$$' + Array.from({ length: 60 }, (_, i) => `a_{${i}} x^{${i}}`).join(' + ') + '$$',
    'After all formulas.',
  ].join('\n\n');

  test('is typeset, centred when displayed, and a formula that does not parse keeps its source quietly', () =>
    withReader({ files: { 'math.md': MATH } }, async (r) => {
      await r.show('math.md');
      await r.until(() => [...document.getElementById('content').shadowRoot.querySelectorAll('span.math')].every((s) => s.dataset.typeset),
        undefined, 'typeset');
      const seen = await r.page.evaluate(() => [...document.getElementById('content').shadowRoot.querySelectorAll('span.math')].map((s) => {
        const math = s.querySelector('math');
        const box = s.getBoundingClientRect();
        const inner = math?.getBoundingClientRect();
        return {
          math: Boolean(math),
          block: math?.getAttribute('display') === 'block',
          centred: inner ? Math.abs((inner.left + inner.right) / 2 - (box.left + box.right) / 2) < 2 : null,
          scrolls: s.scrollWidth > s.clientWidth,
          error: s.classList.contains('math-error'),
          text: s.querySelector('math') ? '' : s.textContent,
          title: s.title,
        };
      }));
      assert.deepEqual(seen.map((s) => [s.math, s.block, s.error]), [
        [true, false, false], [true, true, false], [false, false, true], [true, false, false], [false, false, true],
        [true, true, false],
      ]);
      assert.equal(seen[1].centred, true);
      assert.equal(seen[5].scrolls, true, 'a wide display formula scrolls sideways');
      assert.equal(seen[2].text, '\\frac{a');
      assert.match(seen[2].title, /end of input/i);
      // A macro defined in one formula is unknown in the next.
      assert.equal(seen[4].text, '\\leak');
      assert.match(seen[4].title, /leak/);
      assert.ok((await r.text('#content')).includes('After all formulas.'));
      const column = await r.page.evaluate(() =>
        document.querySelector('.content-wrap').scrollWidth <= document.querySelector('.content-wrap').clientWidth);
      assert.equal(column, true, 'the column does not widen');
    }));
});

describe('the highlighting and math libraries', () => {
  const CODE = fence(BLOCKS[0]);
  const FORMULA = 'Inline $x^2$ here.\n';
  const shadow = (selector) => `document.getElementById('content').shadowRoot.querySelector(${JSON.stringify(selector)})`;

  test('are loaded once each, and only for a document that needs one', () =>
    withReader({ files: { 'plain.md': '# Plain\n\n```\nno language named\n```\n', 'code.md': CODE, 'math.md': FORMULA,
      'both.md': CODE + '\n' + FORMULA } }, async (r) => {
      await r.show('plain.md');
      await sleep(300);
      assert.deepEqual(r.assets, [], 'a document without named code or formulas');
      await r.show('code.md');
      await r.until(new Function(`return ${shadow('code.hljs')}`), undefined, 'highlighted');
      assert.deepEqual(r.assets, ['lib/highlight.js']);
      await r.show('math.md');
      await r.until(new Function(`return ${shadow('span.math math')}`), undefined, 'typeset');
      await r.show('both.md');
      await r.until(new Function(`return ${shadow('code.hljs')} && ${shadow('span.math math')}`), undefined, 'both');
      assert.deepEqual(r.assets, ['lib/highlight.js', 'lib/math.js']);
    }));

  test('that cannot be loaded leave the code plain and the formulas as written', () =>
    withReader({ files: { 'both.md': CODE + '\n' + FORMULA }, withoutLibrary: true }, async (r) => {
      await r.show('both.md');
      for (let i = 0; i < 50 && r.assets.length < 2; i++) await sleep(100);
      assert.deepEqual(r.assets.sort(), ['lib/highlight.js', 'lib/math.js']);
      await sleep(300);
      const [block] = await codeBlocks(r.page);
      assert.deepEqual(block, { text: BLOCKS[0][1], spans: 0, foreign: [], label: 'js', button: 'Copy' });
      const formula = await r.page.evaluate(new Function(`const s = ${shadow('span.math')};
        return { text: s.textContent, math: Boolean(s.querySelector('math')), error: s.classList.contains('math-error') };`));
      assert.deepEqual(formula, { text: 'x^2', math: false, error: false });
    }));
});

describe('diagrams', () => {
  const FLOW = '```mermaid\nflowchart LR\n  A[Start] --> B{Choice}\n  B -->|yes| C[Done]\n```\n';

  test('are drawn, follow the theme, and load their library only while a document has one', () =>
    withReader({ files: { 'plain.md': '# Plain\n\n```js\nlet x;\n```\n', 'flow.md': FLOW } }, async (r) => {
      await r.show('plain.md');
      await sleep(500);
      assert.deepEqual(r.assets, ['lib/highlight.js'], 'a document without diagrams loads no diagram library');
      await r.show('flow.md');
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('figure.diagram > svg'), undefined, 'drawn', 15000);
      const drawing = () => r.page.evaluate(() => document.getElementById('content').shadowRoot.querySelector('figure.diagram > svg').outerHTML);
      const light = await drawing();
      assert.match(light, /Start/);
      assert.deepEqual(r.assets, ['lib/highlight.js', 'lib/mermaid.js']);
      await r.page.click('#btnTheme');
      await r.until((before) => document.getElementById('content').shadowRoot.querySelector('figure.diagram > svg')?.outerHTML !== before,
        light, 'redrawn in the dark theme', 15000);
      assert.match(await drawing(), /Start/);
      assert.deepEqual(await r.page.evaluate(() => document.getElementById('content').shadowRoot.querySelectorAll('pre').length), 0);
      // The library's worker goes with the last document that needed it.
      assert.equal(r.page.workers().length, 1);
      await r.show('plain.md');
      await r.until(() => true, undefined, 'a round trip');
      for (let i = 0; i < 50 && r.page.workers().length > 0; i++) await sleep(100);
      assert.equal(r.page.workers().length, 0);
    }));

  test('far down a long document wait, library and all, until the reader comes near them', () => {
    const doc = Array.from({ length: 400 }, (_, i) => `Paragraph ${i}.`).join('\n\n') + '\n\n' + FLOW;
    return withReader({ files: { 'long.md': doc } }, async (r) => {
      await r.show('long.md');
      await sleep(800);
      assert.deepEqual(r.assets, [], 'nothing loaded for a diagram out of sight');
      assert.equal(await r.page.evaluate(() => document.getElementById('content').shadowRoot
        .querySelectorAll('figure.diagram-pending').length), 1);
      await r.page.evaluate(() => {
        const wrap = document.querySelector('.content-wrap');
        wrap.scrollTop = wrap.scrollHeight;
      });
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('figure.diagram > svg'), undefined,
        'drawn once near', 15000);
      assert.deepEqual(r.assets, ['lib/mermaid.js']);
    });
  });

  test('that fail show their source with the error, and the rest of the document stays', () =>
    withReader({ files: { 'bad.md': '```mermaid\nflowchart LR\n  A -->\n```\n\n' + FLOW + '\nAfter.\n' } },
      async (r) => {
        await r.show('bad.md');
        await r.until(() => document.getElementById('content').shadowRoot.querySelector('figure.diagram-failed') &&
          document.getElementById('content').shadowRoot.querySelector('figure.diagram > svg'), undefined, 'both settled', 15000);
        const failed = await r.page.evaluate(() => {
          const f = document.getElementById('content').shadowRoot.querySelector('figure.diagram-failed');
          return { message: f.querySelector('.diagram-error').textContent, source: f.querySelector('pre').textContent };
        });
        assert.match(failed.message, /^This diagram could not be drawn: .*line 2/);
        assert.equal(failed.source, 'flowchart LR\n  A -->\n');
        assert.ok((await r.text('#content')).includes('After.'));
      }));

  test('show their source with a notice when the library cannot be loaded', () =>
    withReader({ files: { 'flow.md': FLOW + '\nAfter.\n' }, withoutLibrary: true }, async (r) => {
      await r.show('flow.md');
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('figure.diagram-failed'), undefined, 'failed', 15000);
      const seen = await r.page.evaluate(() => document.getElementById('content').shadowRoot.querySelector('figure.diagram-failed').textContent);
      assert.match(seen, /could not be drawn/);
      assert.match(seen, /A\[Start\]/);
    }));

  test('are drawn away from the page, which keeps running, and one that takes too long is given up', () =>
    // A slow machine: the first drawing request reaches the worker only after the time limit.
    withReader({
      files: { 'two.md': FLOW + '\n' + FLOW.replace('Start', 'Second') },
      beforePage: `const post = Worker.prototype.postMessage;
        let first = true;
        Worker.prototype.postMessage = function (message) {
          if (!first) return post.call(this, message);
          first = false;
          window.__delayed = true;
          setTimeout(() => post.call(this, message), 6000);
        };`,
    }, async (r) => {
      await r.show('two.md');
      // The page keeps answering while the drawing is under way.
      await r.until(() => window.__delayed && document.getElementById('content').shadowRoot.querySelectorAll('figure.diagram-pending').length === 2,
        undefined, 'drawing under way', 15000);
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('figure.diagram-failed'), undefined, 'given up', 15000);
      const seen = await r.page.evaluate(() => [...document.getElementById('content').shadowRoot.querySelectorAll('figure')].map((f) =>
        f.querySelector('svg') ? 'drawn' : f.textContent));
      assert.match(seen[0], /^This diagram took longer than 5 seconds to draw and was skipped\.flowchart LR/);
      // The next diagram is drawn by a fresh worker; the late answer of the old one changes nothing.
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('figure.diagram > svg'), undefined, 'next drawn', 15000);
      await sleep(1500);
      assert.deepEqual(await r.page.evaluate(() => [...document.getElementById('content').shadowRoot.querySelectorAll('figure')].map((f) =>
        f.querySelector('svg') ? 'drawn' : 'failed')), ['failed', 'drawn']);
    }));
});

describe('alerts, footnotes and pictures', () => {
  const KINDS = [['NOTE', 'Note', 'Lưu ý'], ['TIP', 'Tip', 'Mẹo'], ['IMPORTANT', 'Important', 'Quan trọng'],
    ['WARNING', 'Warning', 'Cảnh báo'], ['CAUTION', 'Caution', 'Thận trọng']];

  test('alerts get an icon, a title in the interface language and a colour of their own in both themes', () =>
    withReader({ files: { 'alerts.md': KINDS.map(([k]) => `> [!${k}]\n> Body of ${k}.\n`).join('\n') } }, async (r) => {
      await r.show('alerts.md');
      const look = () => r.page.evaluate(() => [...document.getElementById('content').shadowRoot.querySelectorAll('blockquote')].map((q) => ({
        title: q.querySelector('.markdown-alert-title')?.textContent,
        icon: Boolean(q.querySelector('.markdown-alert-title svg')),
        rule: getComputedStyle(q).borderLeftColor,
      })));
      const light = await look();
      assert.deepEqual(light.map((a) => [a.title, a.icon]), KINDS.map(([, en]) => [en, true]));
      assert.equal(new Set(light.map((a) => a.rule)).size, 5, 'five colours');
      await r.page.click('#btnTheme');
      await r.page.selectOption('#langSelect', 'vi');
      const dark = await look();
      assert.deepEqual(dark.map((a) => a.title), KINDS.map(([, , vi]) => vi));
      assert.equal(new Set(dark.map((a) => a.rule)).size, 5);
      dark.forEach((a, i) => assert.notEqual(a.rule, light[i].rule, `${KINDS[i][0]} has its own dark colour`));
    }));

  test('each footnote links back to every reference to it', () => {
    const doc = 'First[^a] then[^b].\n\n' + 'Filler paragraph.\n\n'.repeat(80) + 'Again[^a].\n\n' +
      'Filler paragraph.\n\n'.repeat(80) + '[^a]: Note a.\n[^b]: Note b.\n[^c]: Never referred to.\n';
    return withReader({ files: { 'notes.md': doc } }, async (r) => {
      await r.show('notes.md');
      const backs = await r.page.evaluate(() => [...document.getElementById('content').shadowRoot.querySelectorAll('.footnote-definition')]
        .map((d) => [d.id, [...d.querySelectorAll('a.footnote-backref')].map((a) => a.getAttribute('href'))]));
      assert.deepEqual(backs, [['a', ['#fnref-a', '#fnref-a-2']], ['b', ['#fnref-b']], ['c', []]]);
      await r.page.evaluate(() => document.getElementById('content').shadowRoot.querySelector('#a').scrollIntoView());
      await r.page.click('#content #a a.footnote-backref >> nth=1');
      await r.until(() => {
        const ref = document.getElementById('content').shadowRoot.querySelector('#fnref-a-2').getBoundingClientRect();
        return ref.top >= 0 && ref.bottom <= window.innerHeight;
      }, undefined, 'the second reference in view');
      assert.equal(r.page.url(), ORIGIN);
    });
  });

  test('a picture opens large on a click and closes on a click or Escape; a linked one follows its link', () => {
    const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEklEQVR4nGP4z8CAFWEXHbQSACj/P8Fu7N9hAAAAAElFTkSuQmCC';
    const doc = `Picture: <img id="pic" src="${png}" alt="tiny" width="80">\n\n` +
      `Linked: <a href="#top"><img id="linked" src="${png}" alt="linked" width="80"></a>\n`;
    return withReader({ files: { 'pic.md': doc } }, async (r) => {
      await r.show('pic.md');
      await r.until(() => document.getElementById('content').shadowRoot.querySelector('#pic').complete, undefined, 'loaded');
      const open = () => r.page.evaluate(() => {
        const box = document.querySelector('.lightbox');
        return box && !box.hidden ? box.querySelector('img').getAttribute('src').slice(0, 22) : null;
      });
      await r.page.click('#content #pic');
      assert.equal(await open(), png.slice(0, 22));
      await r.page.keyboard.press('Escape');
      assert.equal(await open(), null);
      await r.page.click('#content #pic');
      await r.page.mouse.click(5, 5);
      assert.equal(await open(), null);
      await r.page.click('#content #linked');
      assert.equal(await open(), null);
      // Escape with the picture closed still reaches the page.
      await r.page.click('#btnAbout');
      await r.until(() => !document.getElementById('aboutOverlay').hidden, undefined, 'About open');
      await r.page.keyboard.press('Escape');
      assert.equal(await r.page.evaluate(() => document.getElementById('aboutOverlay').hidden), true);
    });
  });
});

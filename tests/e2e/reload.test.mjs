// The real reader keeps the open document in step with its file as editors save it: written in
// place, a temporary file renamed over it, deleted and recreated, a burst of saves. Each time the
// new text shows at the same reading place; a deleted file keeps its text with a notice.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { makeSandbox, sleep, startDriven, waitFor, waitForLog, withTimeout } from './harness.mjs';

function documentText(marker, extraAbove = 0) {
  const filler = (name) => `Paragraph ${name}. ` + 'Words that fill the line and wrap it several times. '.repeat(6);
  const above = Array.from({ length: extraAbove }, (_, i) => filler(`added-${i}`));
  const body = Array.from({ length: 60 }, (_, i) => filler(`p${i}`));
  return `# ${marker}\n\n` + [...above, ...body].join('\n\n') + '\n';
}

const TOP_PARAGRAPH = `
  const wrap = document.querySelector('.content-wrap').getBoundingClientRect();
  for (const p of document.getElementById('content').shadowRoot.querySelectorAll('p')) {
    const box = p.getBoundingClientRect();
    if (box.bottom > wrap.top) return { text: p.textContent.split('.')[0], into: Math.round(wrap.top - box.top) };
  }
  return null;`;

test('each way of saving shows the new text at the same reading place', async () => {
  const box = makeSandbox('reload');
  try {
    const doc = box.write('notes.md', documentText('Version 0'));
    const driven = await startDriven(box, [doc]);
    const { session } = driven;
    // Scrolled only once the frame that shows the document is painted: until then the page may
    // still set its first place.
    await waitForLog(box, /document shown/);
    assert.equal(await session.execute("return document.getElementById('content').shadowRoot?.querySelector('h1')?.textContent"), 'Version 0');
    await session.execute(`
      const p = [...document.getElementById('content').shadowRoot.querySelectorAll('p')].find((e) => e.textContent.startsWith('Paragraph p30.'));
      const wrap = document.querySelector('.content-wrap');
      wrap.scrollTop += p.getBoundingClientRect().top - wrap.getBoundingClientRect().top + 20;`);
    const place = await session.execute(TOP_PARAGRAPH);
    assert.equal(place.text, 'Paragraph p30');

    const tmp = path.join(path.dirname(doc), '.notes.md.tmp');
    const saves = [
      ['written in place', (text) => {
        const fd = fs.openSync(doc, 'r+');
        fs.ftruncateSync(fd, 0);
        fs.writeSync(fd, text.slice(0, 1000), 0);
        fs.writeSync(fd, text.slice(1000), 1000);
        fs.closeSync(fd);
      }],
      ['renamed over', (text) => {
        fs.writeFileSync(tmp, text);
        fs.renameSync(tmp, doc);
      }],
      ['deleted and recreated', async (text) => {
        fs.rmSync(doc);
        await sleep(20);
        fs.writeFileSync(doc, text);
      }],
      ['a burst of saves', async (text) => {
        for (let i = 0; i < 4; i++) {
          fs.writeFileSync(doc, documentText(`Burst ${i}`, 3));
          await sleep(30);
        }
        fs.writeFileSync(doc, text);
      }],
    ];
    let version = 0;
    for (const [name, save] of saves) {
      version++;
      // Text added above the reading place each time: the place must hold by block, not pixels.
      await save(documentText(`Version ${version}`, version * 2));
      await waitFor(`${name}: new text`, () => session.execute("return document.getElementById('content').shadowRoot?.querySelector('h1')?.textContent")
        .then((t) => t === `Version ${version}`), 10000);
      const now = await session.execute(TOP_PARAGRAPH);
      assert.equal(now.text, place.text, `${name}: same paragraph at the top`);
      // The place is kept as a share of the paragraph's height; a pixel of rounding is no drift.
      assert.ok(Math.abs(now.into - place.into) <= 2, `${name}: ${now.into} px into it, was ${place.into}`);
    }
    const recent = JSON.parse(fs.readFileSync(path.join(box.dataDir, 'recentFiles.json'), 'utf8'));
    assert.deepEqual(recent, [doc], 'one recent entry, however often the file was read');

    fs.rmSync(doc);
    await waitFor('removed notice', () => session.execute("return !document.getElementById('fileNotice').hidden"));
    assert.equal(await session.execute("return document.getElementById('content').shadowRoot.querySelector('h1').textContent"), `Version ${version}`);
    fs.writeFileSync(doc, documentText('Back'));
    await waitFor('back again', () => session.execute("return document.getElementById('content').shadowRoot?.querySelector('h1')?.textContent")
      .then((t) => t === 'Back'));
    assert.equal(await session.execute("return document.getElementById('fileNotice').hidden"), true);

    await session.closeWindow().catch(() => {});
    assert.equal(await withTimeout(driven.run.exited, 10000, 'exit after close'), 0);
    await driven.end();
  } finally {
    box.remove();
  }
});

// What installing puts under a prefix, and that desktops accept it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { root } from './harness.mjs';

test('install places the programs, desktop entry, MIME type and icons', () => {
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-install-'));
  try {
    execFileSync('cmake', ['--install', path.join(root, 'build/release'), '--prefix', prefix], {
      stdio: 'ignore',
    });
    for (const program of ['bin/quillory', 'bin/quillory-render']) {
      fs.accessSync(path.join(prefix, program), fs.constants.X_OK);
    }
    const entry = path.join(prefix, 'share/applications/tervo-quillory.desktop');
    execFileSync('desktop-file-validate', [entry]);
    assert.match(fs.readFileSync(entry, 'utf8'), /^MimeType=text\/markdown;text\/x-markdown;$/m);
    for (const size of [16, 32, 48, 256]) {
      const png = fs.readFileSync(path.join(prefix, `share/icons/hicolor/${size}x${size}/apps/tervo-quillory.png`));
      assert.equal(png.readUInt32BE(16), size, `${size}px icon width`);
    }
    fs.accessSync(path.join(prefix, 'share/icons/hicolor/scalable/apps/tervo-quillory.svg'));
    // The MIME database accepts the package and maps the extensions to Markdown.
    const mime = path.join(prefix, 'share/mime');
    execFileSync('update-mime-database', [mime]);
    const globs = fs.readFileSync(path.join(mime, 'globs2'), 'utf8');
    assert.match(globs, /:text\/markdown:\*\.md$/m);
    assert.match(globs, /:text\/markdown:\*\.markdown$/m);
  } finally {
    fs.rmSync(prefix, { recursive: true, force: true });
  }
});

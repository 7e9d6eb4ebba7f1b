// Bundles the reader's modules into the one script the page carries, or one of the enhancements'
// libraries into an ES module of its own (served under lib/ and imported when a document needs it):
//   node ui/bundle.mjs <entry module> <output file> [--library]
import { build } from 'esbuild';

const [entry, outfile, kind] = process.argv.slice(2);
if (!entry || !outfile || (kind !== undefined && kind !== '--library')) {
  console.error('usage: node ui/bundle.mjs <entry module> <output file> [--library]');
  process.exit(2);
}
await build({
  entryPoints: [entry],
  outfile,
  bundle: true,
  format: kind === '--library' ? 'esm' : 'iife',
  target: 'es2020',
  charset: 'utf8',
  legalComments: 'inline',
  minify: true,
  // Stylesheets a module adopts into the document's scope come in as text.
  loader: { '.css': 'text' },
  logLevel: 'warning',
});

// Syntax highlighting for the languages technical documents use most. Only the language named in
// a block's info string is used: guessing mislabels short snippets, so an unknown name stays plain.
// The highlighter's token tree is turned into spans and text nodes here, so no markup string it
// builds is ever parsed. This is the highlighting library (lib/highlight.js), loaded only for a
// document with a code block that names a language.
/* global require */

// The languages by the names they are registered under.
function languages() {
  return {
    bash: require('highlight.js/lib/languages/bash'),
    c: require('highlight.js/lib/languages/c'),
    cmake: require('highlight.js/lib/languages/cmake'),
    cpp: require('highlight.js/lib/languages/cpp'),
    csharp: require('highlight.js/lib/languages/csharp'),
    css: require('highlight.js/lib/languages/css'),
    dart: require('highlight.js/lib/languages/dart'),
    diff: require('highlight.js/lib/languages/diff'),
    dockerfile: require('highlight.js/lib/languages/dockerfile'),
    elixir: require('highlight.js/lib/languages/elixir'),
    go: require('highlight.js/lib/languages/go'),
    graphql: require('highlight.js/lib/languages/graphql'),
    haskell: require('highlight.js/lib/languages/haskell'),
    ini: require('highlight.js/lib/languages/ini'),
    java: require('highlight.js/lib/languages/java'),
    javascript: require('highlight.js/lib/languages/javascript'),
    json: require('highlight.js/lib/languages/json'),
    kotlin: require('highlight.js/lib/languages/kotlin'),
    latex: require('highlight.js/lib/languages/latex'),
    less: require('highlight.js/lib/languages/less'),
    lua: require('highlight.js/lib/languages/lua'),
    makefile: require('highlight.js/lib/languages/makefile'),
    markdown: require('highlight.js/lib/languages/markdown'),
    nginx: require('highlight.js/lib/languages/nginx'),
    objectivec: require('highlight.js/lib/languages/objectivec'),
    perl: require('highlight.js/lib/languages/perl'),
    php: require('highlight.js/lib/languages/php'),
    plaintext: require('highlight.js/lib/languages/plaintext'),
    powershell: require('highlight.js/lib/languages/powershell'),
    protobuf: require('highlight.js/lib/languages/protobuf'),
    python: require('highlight.js/lib/languages/python'),
    'python-repl': require('highlight.js/lib/languages/python-repl'),
    r: require('highlight.js/lib/languages/r'),
    ruby: require('highlight.js/lib/languages/ruby'),
    rust: require('highlight.js/lib/languages/rust'),
    scala: require('highlight.js/lib/languages/scala'),
    scss: require('highlight.js/lib/languages/scss'),
    sql: require('highlight.js/lib/languages/sql'),
    swift: require('highlight.js/lib/languages/swift'),
    typescript: require('highlight.js/lib/languages/typescript'),
    vbnet: require('highlight.js/lib/languages/vbnet'),
    wasm: require('highlight.js/lib/languages/wasm'),
    xml: require('highlight.js/lib/languages/xml'),
    yaml: require('highlight.js/lib/languages/yaml'),
    // A session with prompts; a block named "shell" is a script, as most documents mean it.
    console: require('highlight.js/lib/languages/shell'),
  };
}

// Names documents use that the languages do not list themselves.
const EXTRA_ALIASES = {
  bash: ['shell', 'sh', 'zsh', 'env'],
  console: ['terminal', 'shell-session'],
  json: ['jsonc', 'json5'],
  python: ['py3', 'python3'],
  javascript: ['node'],
  xml: ['svg', 'vue'],
};

let hljs = null;

function register() {
  if (hljs) return hljs;
  hljs = require('highlight.js/lib/core');
  hljs.configure({ classPrefix: 'hljs-' });
  for (const [name, language] of Object.entries(languages())) hljs.registerLanguage(name, language);
  for (const [name, aliases] of Object.entries(EXTRA_ALIASES)) {
    hljs.registerAliases(aliases, { languageName: name });
  }
  return hljs;
}

// The highlighter's own name for a block's language, or null when it has none by that name.
export function knownLanguage(name) {
  if (!name) return null;
  const language = register().getLanguage(name);
  if (!language) return null;
  return language.name ? name.toLowerCase() : null;
}

// The CSS classes of a token scope: "title.function" becomes "hljs-title function_".
function scopeClasses(scope) {
  if (scope.startsWith('language:')) return ['language-' + scope.slice(9)];
  const [first, ...rest] = scope.split('.');
  return ['hljs-' + first, ...rest.map((piece, i) => piece + '_'.repeat(i + 1))];
}

function build(doc, node, parent) {
  for (const child of node.children) {
    if (typeof child === 'string') {
      parent.appendChild(doc.createTextNode(child));
    } else if (child.scope) {
      const span = doc.createElement('span');
      span.className = scopeClasses(child.scope).join(' ');
      build(doc, child, span);
      parent.appendChild(span);
    } else {
      build(doc, child, parent);
    }
  }
}

// The code's text as highlighted spans, in a fragment of the code element's document; null when
// the language is unknown. The text is the fragment's text exactly.
export function highlightToFragment(doc, text, language) {
  if (!knownLanguage(language)) return null;
  const result = register().highlight(text, { language, ignoreIllegals: true });
  const fragment = doc.createDocumentFragment();
  build(doc, result._emitter.root, fragment);
  return fragment;
}

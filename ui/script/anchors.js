// Which element of the document a "#fragment" names. Links written for other renderers name
// headings by their own rules, so a fragment is tried as the reader's contents id, an element id
// (explicit or raw HTML), an anchor name, and last as the anchor GitHub computes from a heading's
// text.

// GitHub's rule: lower case; letters, marks, digits and connector punctuation of every script
// kept, as are hyphens; every space becomes a hyphen; everything else goes.
export function githubSlugBase(text) {
  return String(text).toLowerCase().replace(/[^\p{L}\p{M}\p{N}\p{Pc}\- ]/gu, '').replace(/ /g, '-');
}

// The anchors of a run of heading texts in document order: a repeated anchor is numbered -1, -2,
// skipping numbers an earlier heading already took.
export function githubSlugs(texts) {
  const taken = new Map();
  return texts.map((text) => {
    const base = githubSlugBase(text);
    let slug = base;
    while (taken.has(slug)) {
      taken.set(base, taken.get(base) + 1);
      slug = base + '-' + taken.get(base);
    }
    taken.set(slug, 0);
    return slug;
  });
}

// The elements of a root by attribute value, indexed on first use, so that a long contents list
// costs one pass over the document rather than one per entry. Values are compared as text, so
// nothing needs escaping into a selector. A root whose content changes is forgotten (forgetIndex).
const ATTRIBUTES = ['data-toc-id', 'id', 'name'];
const indexes = new WeakMap();

export function forgetIndex(root) {
  indexes.delete(root);
}

function withAttribute(root, attribute, value) {
  let index = indexes.get(root);
  if (!index) {
    index = new Map(ATTRIBUTES.map((name) => [name, new Map()]));
    for (const node of root.querySelectorAll('[data-toc-id], [id], [name]')) {
      for (const name of ATTRIBUTES) {
        const found = node.getAttribute(name);
        if (found !== null && !index.get(name).has(found)) {
          index.get(name).set(found, node);
        }
      }
    }
    indexes.set(root, index);
  }
  const node = index.get(attribute).get(value);
  // A node since taken out (the root now shows another document) is no answer.
  return node && root.contains(node) ? node : null;
}

// The heading of a contents entry: the element that names the entry's id as its contents id (a
// heading with an explicit id of its own), else the element with that id.
export function headingOf(root, id) {
  return id ? withAttribute(root, 'data-toc-id', id) || withAttribute(root, 'id', id) : null;
}

// The headings of many contents ids at once, in document order: [{id, element}], each element
// once. Two passes over the document's elements that carry ids, instead of a search per id and a
// sort (comparing positions in a long document walks its siblings).
export function headingsInOrder(root, ids) {
  const nodes = root.querySelectorAll('[data-toc-id], [id]');
  const byTocId = new Map();
  const byId = new Map();
  for (const node of nodes) {
    const tocId = node.getAttribute('data-toc-id');
    if (tocId !== null && !byTocId.has(tocId)) byTocId.set(tocId, node);
    const id = node.getAttribute('id');
    if (id !== null && !byId.has(id)) byId.set(id, node);
  }
  const idOf = new Map();
  for (const id of ids) {
    const element = byTocId.get(id) || byId.get(id);
    if (element && !idOf.has(element)) idOf.set(element, id);
  }
  const found = [];
  for (const node of nodes) {
    if (idOf.has(node)) found.push({ id: idOf.get(node), element: node });
  }
  return found;
}

// Whether root holds an element whose contents id or id is the fragment: a look into one part of
// a document still coming in, which keeps no index of it.
export function holdsId(root, fragment) {
  for (const node of root.querySelectorAll('[data-toc-id], [id]')) {
    if (node.getAttribute('data-toc-id') === fragment || node.getAttribute('id') === fragment) {
      return true;
    }
  }
  return false;
}

// toc: the document's contents entries ({id, text}). null when nothing matches.
export function resolveFragment(root, toc, fragment) {
  if (!fragment) {
    return null;
  }
  const direct = headingOf(root, fragment) || withAttribute(root, 'name', fragment);
  if (direct) {
    return direct;
  }
  const slugs = githubSlugs(toc.map((entry) => String(entry.text)));
  for (const wanted of [fragment.toLowerCase(), githubSlugBase(fragment)]) {
    const at = slugs.indexOf(wanted);
    if (at !== -1) {
      return headingOf(root, String(toc[at].id));
    }
  }
  return null;
}

// The enhancements' large libraries (code highlighting, math typesetting) are the reader's own
// assets under lib/, imported only once a shown document needs one, so the page's own script stays
// small and a document without code or formulas never loads them. Each is imported once; one that
// cannot be loaded answers null, and the next document tries again.
const LIBRARY_FOLDER = '/lib/';
const imported = new Map();

// name: "highlight.js" or "math.js"; a promise of the library's module, or of null.
export function loadLibrary(name) {
  let library = imported.get(name);
  if (!library) {
    const address = LIBRARY_FOLDER + name;
    library = import(address).catch(() => {
      imported.delete(name);
      return null;
    });
    imported.set(name, library);
  }
  return library;
}

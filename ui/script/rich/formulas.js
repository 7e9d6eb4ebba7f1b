// The math library (lib/math.js): TeX to MathML with the typesetter. Each formula gets its own
// macro table, so a \gdef in one cannot change another. Links, classes, styles and pictures stay
// untrusted: a formula can only draw.
/* global require */
const temml = require('temml/dist/temml.cjs');

// Typesets tex into holder; throws the parser's error for a formula that does not parse.
export function renderFormula(tex, holder, display) {
  temml.render(tex, holder, { displayMode: display, throwOnError: true, trust: false, macros: {}, maxExpand: 1000 });
}

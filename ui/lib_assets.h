#pragma once
// The reader's own assets that the private scheme serves under lib/, embedded at build time.

#include <string_view>

namespace ui::assets {

// The diagram library with the worker program that drives it (lib/mermaid.js).
extern const std::string_view mermaid;
// The code highlighter with its languages (lib/highlight.js), an ES module.
extern const std::string_view highlight;
// The math typesetter (lib/math.js), an ES module.
extern const std::string_view math;

}  // namespace ui::assets

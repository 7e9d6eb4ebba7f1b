#pragma once
// Which file names the reader takes for Markdown documents.

#include <string_view>

namespace app {

// Whether `name` ends in ".md" or ".markdown", in any letter case (ASCII letters only).
bool has_markdown_extension(std::string_view name);

}  // namespace app

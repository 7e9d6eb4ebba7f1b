#pragma once
// A document link that is neither a web nor a "#" link: a relative link to a Markdown file opens
// that file in the reader; anything else does nothing.

#include <optional>
#include <string>

namespace app {

// The file `link` (a relative path, as the browser resolved it) names, taken from the folder of
// `document` (the open document; a relative one against the current folder). nullopt unless the
// link ends in ".md" or ".markdown" (any case) and names an existing regular file.
std::optional<std::string> resolve_document_link(const std::string& document,
                                                 const std::string& link);

}  // namespace app

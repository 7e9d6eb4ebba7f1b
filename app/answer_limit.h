#pragma once
// How large a document the page can be sent. A large record's HTML goes in parts
// (document_parts.h), but with too little memory to part it the record goes as one script the
// web engine evaluates, and an engine that is handed more than it takes ends the whole program
// (WebKit aborts, and V8 holds strings of at most about 512 million characters). A record past
// the limit is refused with the read failure TooLarge instead; the limit leaves room for
// documents of a few hundred megabytes of Markdown source and their HTML.

#include "document/document_json.h"

#include <cstddef>
#include <functional>
#include <string>

namespace app {

inline constexpr std::size_t max_document_answer_bytes = std::size_t{256} << 20;

// `read` with the limit: a file larger than `limit` is refused before it is read (its record
// could only be larger), and so is a record that comes out larger.
using LimitedReader = std::function<document::DocumentJson(const std::string& path)>;
LimitedReader within_answer_limit(LimitedReader read, std::size_t limit);

// Whether the file is larger than `limit` (so its record would be too); false when its size
// cannot be told.
bool larger_than(const std::string& path, std::size_t limit);

}  // namespace app

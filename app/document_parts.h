#pragma once
// A large document goes to the page in parts. One answer script of tens of megabytes keeps the
// page from showing anything until the web engine has taken in and evaluated all of it; the page
// instead gets the record with the start of its HTML and asks for the rest piece by piece while
// it shows what it has.

#include "document/document_json.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace app {

class DocumentParts {
  public:
    // The HTML a record's answer carries itself at most, and the size of each later part
    // (in the JSON string's characters; a part ends after a line break where there is one).
    static constexpr std::size_t first_part_bytes = std::size_t{64} << 10;
    static constexpr std::size_t part_bytes = std::size_t{1} << 20;

    // The readPath answer for `record`. A record whose HTML fits into the first part is answered
    // whole. Otherwise the answer holds the first part, with "htmlStream" (which document) and
    // "htmlParts" (how many parts follow) added, and the rest is kept for part(), replacing any
    // document kept before (so does a small record; a read failure leaves it); with `keep` false
    // nothing is kept or replaced and the page's asking gets null.
    std::string answer(document::DocumentJson record, bool keep = true);

    // Part `index` (from 1) of document `stream` as a JSON string, or null when that is not the
    // document kept or it has no such part. Once the last part is asked for, the document is
    // let go.
    std::string part(std::uint64_t stream, std::uint64_t index);

  private:
    std::mutex mutex_;
    std::uint64_t stream_ = 0;
    std::string text_;
    // Where each part starts in text_, and where the last one ends.
    std::vector<std::size_t> cuts_;
};

// Where a part of a JSON string's characters that starts at `from` ends: after the first "\n"
// escape at or past `from + size`, when one follows within a small distance; otherwise at the
// first place past it that splits neither an escape nor a UTF-8 sequence. At most `end`.
std::size_t json_part_end(const std::string& text, std::size_t from, std::size_t end,
                          std::size_t size);

}  // namespace app

#pragma once
// The reader's HTML with each heading's contents anchor taken out again: what the engine writes
// without anchors. The anchors are looked for in document order, each after the one before;
// only a heading's start tag is searched, as footnote definitions carry their label as an id.

#include "document/toc.h"

#include <string>
#include <string_view>
#include <vector>

namespace oracle {

// Whether at starts an attribute of a heading's start tag: right after "<hN", or right after
// the heading's own id (the form with a data-toc-id). Footnote definitions and raw HTML may carry
// the same id elsewhere.
inline bool in_heading_tag(const std::string& html, std::size_t at, bool after_own_id) {
    const std::size_t tag = html.rfind("<h", at);
    if (tag == std::string::npos || tag + 3 > at || html[tag + 2] < '1' || html[tag + 2] > '6') {
        return false;
    }
    const std::string_view between(html.data() + tag + 3, at - tag - 3);
    if (!after_own_id) {
        return between.empty();
    }
    return between.starts_with(" id=\"") && between.find_first_of(">\"", 5) == between.size() - 1;
}

// The first anchor of id at or after from: " id=" or " data-toc-id=" in a heading's start tag.
inline std::size_t find_anchor(const std::string& html, const std::string& needle, std::size_t from,
                               bool after_own_id) {
    for (std::size_t at = html.find(needle, from); at != std::string::npos;
         at = html.find(needle, at + 1)) {
        if (in_heading_tag(html, at, after_own_id)) {
            return at;
        }
    }
    return std::string::npos;
}

inline std::string without_anchors(std::string html, const std::vector<document::TocEntry>& toc) {
    std::size_t from = 0;
    for (const document::TocEntry& e : toc) {
        const std::string id = " id=\"" + e.id + "\"";
        const std::string toc_id = " data-toc-id=\"" + e.id + "\"";
        const std::size_t a = find_anchor(html, id, from, false);
        const std::size_t b = find_anchor(html, toc_id, from, true);
        const bool use_id = a != std::string::npos && (b == std::string::npos || a < b);
        const std::size_t at = use_id ? a : b;
        if (at == std::string::npos) {
            return html + "\n(no anchor " + e.id + ")";
        }
        html.erase(at, use_id ? id.size() : toc_id.size());
        from = at;
    }
    return html;
}

}  // namespace oracle

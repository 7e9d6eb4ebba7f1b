#pragma once
// The reader's HTML with each heading's contents anchor taken out again, to compare with what
// the engine writes without anchors. The anchors are looked for in document order, each after
// the one before; only a heading's start tag is searched, as footnote definitions carry their
// label as an id.

#include "document/toc.h"

#include <algorithm>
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

// The reader's HTML with the anchors it wrote taken out, given plain, the engine's HTML for the
// same text: the two differ first where the next anchor was written. A heading whose own id
// equals its anchor gets none, and only plain, which has that id too, tells it from a written one.
inline std::string without_anchors(std::string html, const std::vector<document::TocEntry>& toc,
                                   const std::string& plain) {
    std::size_t from = 0;
    for (const document::TocEntry& e : toc) {
        const std::string id = " id=\"" + e.id + "\"";
        const std::string toc_id = " data-toc-id=\"" + e.id + "\"";
        std::size_t differs = from;
        while (differs < html.size() && differs < plain.size() && html[differs] == plain[differs]) {
            ++differs;
        }
        // A written anchor covers the first byte that differs; its first bytes may be the same
        // as what follows in plain.
        const auto written = [&](const std::string& needle, bool after_own_id) {
            const std::size_t earliest =
                std::max(from, differs + 1 - std::min(differs + 1, needle.size()));
            const std::size_t at = find_anchor(html, needle, earliest, after_own_id);
            return at != std::string::npos && at <= differs ? at : std::string::npos;
        };
        const std::size_t as_id = written(id, false);
        const std::size_t at = as_id != std::string::npos ? as_id : written(toc_id, true);
        if (at != std::string::npos) {
            html.erase(at, at == as_id ? id.size() : toc_id.size());
            from = at;
        } else if (const std::size_t own = find_anchor(plain, id, from, false); own < differs) {
            from = own + id.size();
        } else {
            return html + "\n(no anchor " + e.id + ")";
        }
    }
    return html;
}

}  // namespace oracle

#pragma once

// Internal to the engine: the inline pass and the pieces the block pass shares with it.

#include "render/events.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render::detail {

// CommonMark caps a link label at 999 characters; longer ones never match.
constexpr std::size_t max_link_label = 999;

struct Reference {
    std::string destination;
    std::string title;
};
using ReferenceMap = std::unordered_map<std::string, Reference>;

// Case-folded, inner white space collapsed to one space, trimmed: the key references match on.
std::string normalize_label(std::string_view label);

// Reads one link reference definition at the start of text. Returns the bytes it covers (with its
// line end) or 0 when text does not start with one. New labels go into refs; the first one wins.
std::size_t parse_reference_definition(std::string_view text, ReferenceMap& refs);

// Resolves backslash escapes and entity references into out.
void append_unescaped(std::string_view text, std::string& out);

constexpr bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

inline bool is_ascii_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}
inline bool is_ascii_alnum(char c) {
    return is_ascii_alpha(c) || is_ascii_digit(c);
}
inline char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

inline bool is_space_or_tab(char c) {
    return c == ' ' || c == '\t';
}

// The text without the spaces and tabs at either end.
inline std::string_view trim_spaces(std::string_view v) {
    while (!v.empty() && is_space_or_tab(v.front())) {
        v.remove_prefix(1);
    }
    while (!v.empty() && is_space_or_tab(v.back())) {
        v.remove_suffix(1);
    }
    return v;
}

// Length of the open or closing tag at the start of s (s[0] == '<'), or 0.
std::size_t scan_complete_tag(std::string_view s);

// One inline pass over a leaf's text; emits the leaf's inline events.
class InlineParser {
  public:
    InlineParser(const Options& options, const ReferenceMap& refs);
    ~InlineParser();
    InlineParser(const InlineParser&) = delete;
    InlineParser& operator=(const InlineParser&) = delete;
    void parse(std::string_view text, EventSink& sink);
    // Bytes of reference destinations and titles the document's links may expand to in all;
    // past them a reference stays its source text.
    void set_reference_budget(std::size_t bytes);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;  // reused across leaves so its buffers keep their capacity
};

}  // namespace render::detail

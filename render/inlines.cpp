// The inline pass over one leaf. Phases:
//  1. one left-to-right scan: plain text accumulates as one pending view; each byte that may
//     start a construct has a handler (on_*), which adds the construct's nodes to a doubly
//     linked list and says what it took, and the scan loop alone turns the pending text before
//     it into a node. Code spans, math, autolinks and raw HTML are taken whole where they start
//     (their content is never scanned again); delimiter runs and brackets also become entries of
//     the delimiter and bracket stacks;
//  2. at each `]` the bracket stack resolves a link or image, and emphasis inside it is resolved
//     against a floor so nothing below the link is touched;
//  3. emphasis over what is left, with one opener floor per delimiter kind so every closer search
//     resumes where the previous one gave up;
//  4. passes over the finished list: bare addresses become links, shortcodes emoji;
//  5. the list is walked once to emit events.
// Every search that could run to the end of the text remembers a failure, so a later identical
// search answers at once: this keeps runs of unclosed constructs linear.

#include "render/inlines.h"

#include "common/utf8.h"
#include "render/autolinks.h"
#include "render/emoji.h"
#include "render/entities.h"
#include "render/unicode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

namespace render::detail {
namespace {

// Balanced parentheses in a link destination nest at most this deep; deeper ones never match,
// which keeps `[](` repeated from rescanning the rest of the text for every bracket.
constexpr int max_destination_parens = 32;
// URI autolink schemes are 2 to 32 characters long.
constexpr std::size_t max_scheme = 32;
// Each dot-separated label of an e-mail autolink's domain has at most 63 characters.
constexpr std::size_t max_domain_label = 63;

constexpr bool is_line_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool is_hex_digit(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Decodes the code point that ends just before position i (i > 0).
char32_t decode_before(std::string_view s, std::size_t i) {
    std::size_t start = i - 1;
    int back = 0;
    while (start > 0 && back < 3 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
        --start;
        ++back;
    }
    std::size_t j = start;
    char32_t c = common::decode_utf8(s, j);
    if (j != i) {
        return 0xFFFD;
    }
    return c;
}

bool is_unicode_whitespace(char32_t c) {
    if (c < 0x80) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }
    return unicode::is_space_separator(c);
}

bool is_unicode_punctuation(char32_t c) {
    if (c < 0x80) {
        return is_ascii_punctuation(static_cast<char>(c));
    }
    return unicode::is_punctuation(c);
}

// What flanking rules see of a delimiter run's neighbour.
enum class CharClass : std::uint8_t { Other, Space, Punctuation };

CharClass classify(char32_t c) {
    if (is_unicode_whitespace(c)) {
        return CharClass::Space;
    }
    return is_unicode_punctuation(c) ? CharClass::Punctuation : CharClass::Other;
}

// The classes of the ASCII characters, looked up instead of worked out for each run.
constexpr std::array<CharClass, 128> make_ascii_classes() {
    std::array<CharClass, 128> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<char>(i);
        t[i] = is_line_space(c)          ? CharClass::Space
               : is_ascii_punctuation(c) ? CharClass::Punctuation
                                         : CharClass::Other;
    }
    return t;
}
constexpr std::array<CharClass, 128> ascii_class = make_ascii_classes();

// Parses an entity reference at s[i] == '&'. On success appends its text and returns the length.
std::size_t parse_entity(std::string_view s, std::size_t i, std::string* out,
                         std::string_view* named) {
    std::size_t n = s.size();
    std::size_t p = i + 1;
    if (p < n && s[p] == '#') {
        ++p;
        bool hex = p < n && (s[p] == 'x' || s[p] == 'X');
        if (hex) {
            ++p;
        }
        std::size_t digits_start = p;
        std::uint32_t value = 0;
        std::size_t max_digits = hex ? 6 : 7;
        while (p < n && p - digits_start < max_digits &&
               (hex ? is_hex_digit(s[p]) : is_ascii_digit(s[p]))) {
            char c = s[p];
            int d = is_ascii_digit(c) ? c - '0' : (ascii_lower(c) - 'a' + 10);
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            ++p;
        }
        if (p == digits_start || p >= n || s[p] != ';') {
            return 0;
        }
        char32_t c = value;
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = 0xFFFD;
        }
        if (out) {
            common::append_utf8(*out, c);
        }
        if (named) {
            *named = {};
        }
        return p + 1 - i;
    }
    std::size_t name_start = p;
    while (p < n && p - name_start <= max_entity_name && is_ascii_alnum(s[p])) {
        ++p;
    }
    if (p == name_start || p >= n || s[p] != ';' || !is_ascii_alpha(s[name_start])) {
        return 0;
    }
    std::optional<std::string_view> text = lookup_entity(s.substr(name_start, p - name_start));
    if (!text) {
        return 0;
    }
    if (out) {
        out->append(*text);
    }
    if (named) {
        *named = *text;
    }
    return p + 1 - i;
}

// How a byte of a link destination (not in angle brackets) is read.
enum DestinationByte : std::uint8_t { Plain, Ends, Escape, Opens, Closes };

constexpr std::array<DestinationByte, 256> make_destination_bytes() {
    std::array<DestinationByte, 256> t{};
    for (int c = 0; c <= 0x20; ++c) {
        t[static_cast<std::size_t>(c)] = Ends;
    }
    t[0x7F] = Ends;
    t['\\'] = Escape;
    t['('] = Opens;
    t[')'] = Closes;
    return t;
}
constexpr std::array<DestinationByte, 256> destination_byte = make_destination_bytes();

// Link destination at s[p]. Sets end and the raw text (without angle brackets).
bool scan_destination(std::string_view s, std::size_t p, std::size_t& end, std::string_view& raw) {
    std::size_t n = s.size();
    if (p < n && s[p] == '<') {
        std::size_t q = p + 1;
        while (q < n) {
            char c = s[q];
            if (c == '>') {
                raw = s.substr(p + 1, q - p - 1);
                end = q + 1;
                return true;
            }
            if (c == '\n' || c == '<') {
                return false;
            }
            if (c == '\\' && q + 1 < n && is_ascii_punctuation(s[q + 1])) {
                q += 2;
                continue;
            }
            ++q;
        }
        return false;
    }
    int depth = 0;
    std::size_t q = p;
    while (q < n) {
        while (q < n && destination_byte[static_cast<unsigned char>(s[q])] == Plain) {
            ++q;
        }
        if (q == n) {
            break;
        }
        const DestinationByte kind = destination_byte[static_cast<unsigned char>(s[q])];
        if (kind == Ends) {
            break;
        }
        if (kind == Escape) {
            q += q + 1 < n && is_ascii_punctuation(s[q + 1]) ? 2 : 1;
            continue;
        }
        if (kind == Opens) {
            if (++depth > max_destination_parens) {
                return false;
            }
        } else {
            if (depth == 0) {
                break;
            }
            --depth;
        }
        ++q;
    }
    if (q == p || depth != 0) {
        return false;
    }
    raw = s.substr(p, q - p);
    end = q;
    return true;
}

// Remembers, per closing character, the position from which no closer exists, so unclosed
// titles do not make every later attempt scan to the end.
struct TitleMemo {
    std::array<std::size_t, 3> no_close_from{SIZE_MAX, SIZE_MAX, SIZE_MAX};
};

// Link title at s[p]. Sets end and the raw text (without its delimiters).
bool scan_title(std::string_view s, std::size_t p, std::size_t& end, std::string_view& raw,
                TitleMemo* memo) {
    std::size_t n = s.size();
    if (p >= n) {
        return false;
    }
    char open = s[p];
    char close;
    int slot;
    if (open == '"') {
        close = '"';
        slot = 0;
    } else if (open == '\'') {
        close = '\'';
        slot = 1;
    } else if (open == '(') {
        close = ')';
        slot = 2;
    } else {
        return false;
    }
    if (memo && p >= memo->no_close_from[slot]) {
        return false;
    }
    std::size_t q = p + 1;
    while (q < n) {
        char c = s[q];
        if (c == '\\' && q + 1 < n && is_ascii_punctuation(s[q + 1])) {
            q += 2;
            continue;
        }
        if (c == close) {
            raw = s.substr(p + 1, q - p - 1);
            end = q + 1;
            return true;
        }
        if (open == '(' && c == '(') {
            // An unescaped "(" ends the search; the closer search restarts from here later.
            return false;
        }
        ++q;
    }
    if (memo && open != '(') {
        memo->no_close_from[slot] = p;
    } else if (memo) {
        memo->no_close_from[slot] = std::min(memo->no_close_from[slot], p);
    }
    return false;
}

// Link label at s[p] == '['. Sets end (after ']') and the raw label.
bool scan_label(std::string_view s, std::size_t p, std::size_t& end, std::string_view& raw) {
    std::size_t n = s.size();
    std::size_t q = p + 1;
    while (q < n && q - p - 1 <= max_link_label) {
        char c = s[q];
        if (c == '\\' && q + 1 < n && is_ascii_punctuation(s[q + 1])) {
            q += 2;
            continue;
        }
        if (c == '[') {
            return false;
        }
        if (c == ']') {
            raw = s.substr(p + 1, q - p - 1);
            if (raw.size() > max_link_label) {
                return false;
            }
            end = q + 1;
            return true;
        }
        ++q;
    }
    return false;
}

bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return is_line_space(c); });
}

// Skips spaces and tabs and at most one line end.
std::size_t skip_space_one_newline(std::string_view s, std::size_t p) {
    while (p < s.size() && is_space_or_tab(s[p])) {
        ++p;
    }
    if (p < s.size() && s[p] == '\n') {
        ++p;
        while (p < s.size() && is_space_or_tab(s[p])) {
            ++p;
        }
    }
    return p;
}

// ---- raw HTML -------------------------------------------------------------------------------

std::size_t scan_attribute_value_end(std::string_view s, std::size_t p) {
    // Returns the end of an attribute value at p, or 0.
    std::size_t n = s.size();
    if (p >= n) {
        return 0;
    }
    char c = s[p];
    if (c == '"' || c == '\'') {
        std::size_t q = s.find(c, p + 1);
        return q == std::string_view::npos ? 0 : q + 1;
    }
    std::size_t q = p;
    while (q < n) {
        char d = s[q];
        if (is_line_space(d) || d == '"' || d == '\'' || d == '=' || d == '<' || d == '>' ||
            d == '`') {
            break;
        }
        ++q;
    }
    return q == p ? 0 : q;
}

// Open tag at s[p] == '<'; returns its length or 0.
std::size_t scan_open_tag(std::string_view s, std::size_t p) {
    std::size_t n = s.size();
    std::size_t q = p + 1;
    if (q >= n || !is_ascii_alpha(s[q])) {
        return 0;
    }
    while (q < n && (is_ascii_alnum(s[q]) || s[q] == '-')) {
        ++q;
    }
    while (true) {
        std::size_t ws = q;
        while (q < n && is_line_space(s[q])) {
            ++q;
        }
        if (q >= n) {
            return 0;
        }
        if (s[q] == '>') {
            return q + 1 - p;
        }
        if (s[q] == '/' && q + 1 < n && s[q + 1] == '>') {
            return q + 2 - p;
        }
        if (q == ws) {
            return 0;  // attributes need white space before them
        }
        char c = s[q];
        if (!(is_ascii_alpha(c) || c == '_' || c == ':')) {
            return 0;
        }
        while (q < n &&
               (is_ascii_alnum(s[q]) || s[q] == '_' || s[q] == '.' || s[q] == ':' || s[q] == '-')) {
            ++q;
        }
        std::size_t after_name = q;
        while (q < n && is_line_space(s[q])) {
            ++q;
        }
        if (q < n && s[q] == '=') {
            ++q;
            while (q < n && is_line_space(s[q])) {
                ++q;
            }
            std::size_t v = scan_attribute_value_end(s, q);
            if (v == 0) {
                return 0;
            }
            q = v;
        } else {
            q = after_name;
        }
    }
}

std::size_t scan_closing_tag(std::string_view s, std::size_t p) {
    std::size_t n = s.size();
    std::size_t q = p + 2;
    if (q >= n || !is_ascii_alpha(s[q])) {
        return 0;
    }
    while (q < n && (is_ascii_alnum(s[q]) || s[q] == '-')) {
        ++q;
    }
    while (q < n && is_line_space(s[q])) {
        ++q;
    }
    if (q < n && s[q] == '>') {
        return q + 1 - p;
    }
    return 0;
}

}  // namespace

std::size_t scan_complete_tag(std::string_view s) {
    if (s.size() > 1 && s[1] == '/') {
        return scan_closing_tag(s, 0);
    }
    return scan_open_tag(s, 0);
}

void append_unescaped(std::string_view text, std::string& out) {
    std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i;
        while (j < n && text[j] != '\\' && text[j] != '&') {
            ++j;
        }
        out.append(text.substr(i, j - i));
        if (j >= n) {
            break;
        }
        if (text[j] == '\\') {
            if (j + 1 < n && is_ascii_punctuation(text[j + 1])) {
                out.push_back(text[j + 1]);
                i = j + 2;
            } else {
                out.push_back('\\');
                i = j + 1;
            }
        } else {
            std::size_t len = parse_entity(text, j, &out, nullptr);
            if (len == 0) {
                out.push_back('&');
                i = j + 1;
            } else {
                i = j + len;
            }
        }
    }
}

std::string normalize_label(std::string_view label) {
    std::string out;
    out.reserve(label.size());
    bool pending_space = false;
    std::size_t i = 0;
    while (i < label.size()) {
        auto u = static_cast<unsigned char>(label[i]);
        if (u < 0x80) {
            char c = label[i++];
            if (is_line_space(c)) {
                pending_space = true;
                continue;
            }
            if (pending_space && !out.empty()) {
                out.push_back(' ');
            }
            pending_space = false;
            out.push_back(ascii_lower(c));
            continue;
        }
        char32_t c = common::decode_utf8(label, i);
        if (unicode::is_space_separator(c)) {
            pending_space = true;
            continue;
        }
        if (pending_space && !out.empty()) {
            out.push_back(' ');
        }
        pending_space = false;
        unicode::append_case_fold(c, out);
    }
    return out;
}

std::size_t parse_reference_definition(std::string_view s, ReferenceMap& refs) {
    std::size_t n = s.size();
    if (n == 0 || s[0] != '[') {
        return 0;
    }
    std::size_t p;
    std::string_view label;
    if (!scan_label(s, 0, p, label) || is_blank(label)) {
        return 0;
    }
    if (p >= n || s[p] != ':') {
        return 0;
    }
    p = skip_space_one_newline(s, p + 1);
    std::size_t dest_end;
    std::string_view dest;
    if (p >= n || !scan_destination(s, p, dest_end, dest)) {
        return 0;
    }
    if (s[p] != '<' && dest.empty()) {
        return 0;
    }
    // Without a title the definition ends with the destination's line.
    auto line_end_after = [&](std::size_t q) -> std::size_t {
        while (q < n && is_space_or_tab(s[q])) {
            ++q;
        }
        if (q >= n) {
            return n;
        }
        if (s[q] == '\n') {
            return q + 1;
        }
        return 0;
    };
    std::size_t end = 0;
    std::string_view title;
    bool has_title = false;
    std::size_t t = skip_space_one_newline(s, dest_end);
    if (t > dest_end && t < n) {
        std::size_t title_end;
        if (scan_title(s, t, title_end, title, nullptr)) {
            std::size_t e = line_end_after(title_end);
            if (e != 0) {
                end = e;
                has_title = true;
            }
        }
    }
    if (!has_title) {
        end = line_end_after(dest_end);
        if (end == 0) {
            return 0;
        }
    }
    // The first definition of a label wins; one lookup both checks and inserts.
    auto [it, inserted] = refs.try_emplace(normalize_label(label));
    if (inserted) {
        append_unescaped(dest, it->second.destination);
        if (has_title) {
            append_unescaped(title, it->second.title);
        }
    }
    return end;
}

// ---- the inline parser ----------------------------------------------------------------------

namespace {

enum class NodeType : std::uint8_t {
    Text,
    Code,
    Html,
    SoftBreak,
    HardBreak,
    Start,
    End,
    FootnoteRef,
    InlineMath,
    DisplayMath,
};

constexpr EventKind event_kind(NodeType type) {
    switch (type) {
        case NodeType::Text:
            return EventKind::Text;
        case NodeType::Code:
            return EventKind::Code;
        case NodeType::Html:
            return EventKind::InlineHtml;
        case NodeType::SoftBreak:
            return EventKind::SoftBreak;
        case NodeType::HardBreak:
            return EventKind::HardBreak;
        case NodeType::Start:
            return EventKind::Start;
        case NodeType::End:
            return EventKind::End;
        case NodeType::FootnoteRef:
            return EventKind::FootnoteReference;
        case NodeType::InlineMath:
            return EventKind::InlineMath;
        case NodeType::DisplayMath:
            break;
    }
    return EventKind::DisplayMath;
}

// One inline construct or piece of text. Only the nodes of links, images and emphasis set
// element, link and title; the rest keep the defaults an event of theirs has.
struct Node {
    NodeType type = NodeType::Text;
    Element element = Element::Paragraph;
    LinkKind link = LinkKind::Inline;
    std::string_view text;  // text, or the destination of a link or image
    std::string_view title;
    std::int32_t prev = -1;
    std::int32_t next = -1;
};

struct Delimiter {
    std::int32_t node;
    std::int32_t prev;
    std::int32_t next;
    char ch;
    std::uint32_t original;  // length of the whole run
    std::uint32_t remaining;
    bool can_open;
    bool can_close;
    std::size_t position;  // where the run starts in the leaf text
};

struct Bracket {
    std::int32_t node;
    std::int32_t delimiter_bottom;  // last delimiter when the bracket was pushed
    std::size_t label_start;        // just after "[" or "!["
    bool image;
};

constexpr std::string_view left_single = "\xE2\x80\x98";
constexpr std::string_view right_single = "\xE2\x80\x99";
constexpr std::string_view left_double = "\xE2\x80\x9C";
constexpr std::string_view right_double = "\xE2\x80\x9D";
constexpr std::string_view en_dash = "\xE2\x80\x93";
constexpr std::string_view em_dash = "\xE2\x80\x94";
constexpr std::string_view ellipsis = "\xE2\x80\xA6";

int delimiter_slot(char c) {
    switch (c) {
        case '*':
            return 0;
        case '_':
            return 1;
        case '~':
            return 2;
        case '^':
            return 3;
        case '\'':
            return 4;
        default:
            return 5;  // '"'
    }
}

}  // namespace

struct InlineParser::Impl {
    const Options& options;
    const ReferenceMap& refs;
    std::string_view s;
    std::vector<Node> nodes;
    std::int32_t tail = -1;  // last node of the list, not of the vector
    std::vector<Delimiter> delims;
    std::vector<Bracket> brackets;
    std::int32_t last_delim = -1;
    std::size_t link_floor = 0;  // brackets below this index may no longer open links
    std::string arena;           // unescaped texts; reserved so views stay valid
    std::deque<std::string> overflow;
    std::string scratch;
    std::size_t text_start = 0;
    TitleMemo title_memo;
    // Backtick runs, built on the first backtick: (length, start), sorted.
    bool runs_built = false;
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    // Searches that failed once fail for every later start too.
    bool no_comment_close = false;
    bool no_pi_close = false;
    bool no_cdata_close = false;
    bool no_declaration_close = false;
    std::size_t no_inline_math_before = 0;  // no opener before this finds a closer
    std::size_t reference_budget = 0;       // bytes of reference expansions still allowed
    int raw_code_depth = 0;                 // inside raw <code>, <kbd>, <samp>, <tt>, <pre>
    bool no_display_math_close = false;
    // The leaf's bare addresses, found the first time smart punctuation asks, so the dashes,
    // dots and quotes inside one stay as written and the address is linked whole; the scan
    // asks at growing positions, so one cursor walks them.
    bool addresses_found = false;
    std::vector<std::pair<std::size_t, std::size_t>> addresses;
    std::size_t address_at = 0;

    // What a construct's handler did at a position.
    struct Step {
        static constexpr std::size_t none = SIZE_MAX;
        std::size_t next;           // where the scan goes on
        std::size_t begin = none;   // where the construct starts, so the plain text before ends
        std::size_t text_from = 0;  // where plain text starts again after it
    };
    // Nothing taken: the byte stays plain text.
    static Step pass(std::size_t next) { return {next}; }
    // [begin, end) taken by the nodes the handler added.
    static Step took(std::size_t begin, std::size_t end) { return {end, begin, end}; }

    // One handler per byte that may start a construct; the rest is plain text.
    using Handler = Step (Impl::*)(std::size_t pos);
    std::array<Handler, 256> handlers{};
    std::array<bool, 256> special{};  // the bytes with a handler, for the quick skip of plain text

    Impl(const Options& o, const ReferenceMap& r) : options(o), refs(r) {
        const auto on = [this](char c, Handler h) {
            handlers[static_cast<unsigned char>(c)] = h;
            special[static_cast<unsigned char>(c)] = true;
        };
        on('\\', &Impl::on_backslash);
        on('`', &Impl::on_backticks);
        on('*', &Impl::on_delimiter_run);
        on('_', &Impl::on_delimiter_run);
        on('[', &Impl::on_open_bracket);
        on('!', &Impl::on_bang);
        on(']', &Impl::on_close_bracket);
        on('<', &Impl::on_angle);
        on('&', &Impl::on_ampersand);
        on('\n', &Impl::on_line_end);
        if (options.strikethrough || options.subscript) {
            on('~', &Impl::on_delimiter_run);
        }
        if (options.superscript) {
            on('^', &Impl::on_delimiter_run);
        }
        if (options.math) {
            on('$', &Impl::on_dollar);
        }
        if (options.smart_punctuation) {
            on('\'', &Impl::on_quote);
            on('"', &Impl::on_quote);
            on('-', &Impl::on_hyphen);
            on('.', &Impl::on_dot);
        }
    }

    std::string_view keep(std::string_view text) {
        if (arena.size() + text.size() <= arena.capacity()) {
            std::size_t off = arena.size();
            arena.append(text);
            return std::string_view(arena).substr(off, text.size());
        }
        overflow.emplace_back(text);
        return overflow.back();
    }

    std::int32_t append(Node node) {
        auto index = static_cast<std::int32_t>(nodes.size());
        node.prev = tail;
        node.next = -1;
        if (tail >= 0) {
            nodes[static_cast<std::size_t>(tail)].next = index;
        }
        nodes.push_back(node);
        tail = index;
        return index;
    }

    // Inserts a node before `before`.
    std::int32_t insert_before(std::int32_t before, Node node) {
        auto index = static_cast<std::int32_t>(nodes.size());
        Node& b = nodes[static_cast<std::size_t>(before)];
        node.prev = b.prev;
        node.next = before;
        std::int32_t prev = b.prev;
        b.prev = index;
        nodes.push_back(node);
        if (prev >= 0) {
            nodes[static_cast<std::size_t>(prev)].next = index;
        }
        return index;
    }

    std::int32_t insert_after(std::int32_t after, Node node) {
        auto index = static_cast<std::int32_t>(nodes.size());
        Node& a = nodes[static_cast<std::size_t>(after)];
        node.prev = after;
        node.next = a.next;
        std::int32_t next = a.next;
        a.next = index;
        nodes.push_back(node);
        if (next >= 0) {
            nodes[static_cast<std::size_t>(next)].prev = index;
        } else {
            tail = index;
        }
        return index;
    }

    void add_text(std::string_view text) {
        if (!text.empty()) {
            Node node;
            node.text = text;
            append(node);
        }
    }

    void remove_delimiter(std::int32_t d) {
        Delimiter& del = delims[static_cast<std::size_t>(d)];
        if (del.prev >= 0) {
            delims[static_cast<std::size_t>(del.prev)].next = del.next;
        }
        if (del.next >= 0) {
            delims[static_cast<std::size_t>(del.next)].prev = del.prev;
        }
        if (last_delim == d) {
            last_delim = del.prev;
        }
    }

    void build_runs() {
        runs_built = true;
        std::size_t n = s.size();
        std::size_t i = 0;
        while (i < n) {
            std::size_t j = s.find('`', i);
            if (j == std::string_view::npos) {
                break;
            }
            std::size_t k = j;
            while (k < n && s[k] == '`') {
                ++k;
            }
            runs.emplace_back(k - j, j);
            i = k;
        }
        std::sort(runs.begin(), runs.end());
    }

    // Where the run of `len` backticks that closes a code span opened at pos starts, or npos.
    std::size_t code_span_close(std::size_t pos, std::size_t len) {
        if (!runs_built) {
            build_runs();
        }
        const auto found = std::lower_bound(runs.begin(), runs.end(), std::pair(len, pos + len));
        return found == runs.end() || found->first != len ? std::string_view::npos : found->second;
    }

    // The content of a code span: line ends become spaces, and one space comes off each end
    // when both have one and it is not all spaces.
    std::string_view code_span_content(std::size_t pos, std::size_t len, std::size_t close) {
        std::string_view content = s.substr(pos + len, close - pos - len);
        scratch.clear();
        bool has_newline = content.find('\n') != std::string_view::npos;
        std::string_view result = content;
        if (has_newline) {
            scratch.assign(content);
            std::replace(scratch.begin(), scratch.end(), '\n', ' ');
            result = scratch;
        }
        if (result.size() >= 2 && result.front() == ' ' && result.back() == ' ' &&
            result.find_first_not_of(' ') != std::string_view::npos) {
            result = result.substr(1, result.size() - 2);
        }
        return has_newline ? keep(result) : result;
    }

    // Code span at pos with a run of `len` backticks. Returns the end or 0.
    std::size_t try_code_span(std::size_t pos, std::size_t len) {
        const std::size_t close = code_span_close(pos, len);
        if (close == std::string_view::npos) {
            return 0;
        }
        Node node;
        node.type = NodeType::Code;
        node.text = code_span_content(pos, len, close);
        append(node);
        return close + len;
    }

    std::size_t try_autolink(std::size_t pos) {
        std::size_t n = s.size();
        std::size_t q = pos + 1;
        // URI autolink
        if (q < n && is_ascii_alpha(s[q])) {
            std::size_t r = q + 1;
            while (r < n && r - q < max_scheme + 1 &&
                   (is_ascii_alnum(s[r]) || s[r] == '+' || s[r] == '.' || s[r] == '-')) {
                ++r;
            }
            std::size_t scheme_len = r - q;
            if (r < n && s[r] == ':' && scheme_len >= 2 && scheme_len <= max_scheme) {
                std::size_t e = r + 1;
                while (e < n) {
                    auto u = static_cast<unsigned char>(s[e]);
                    if (u <= 0x20 || u == 0x7F || s[e] == '<' || s[e] == '>') {
                        break;
                    }
                    ++e;
                }
                if (e < n && s[e] == '>') {
                    emit_autolink(s.substr(q, e - q), LinkKind::Autolink);
                    return e + 1;
                }
            }
        }
        // E-mail autolink
        std::size_t e = q;
        auto local_char = [](char c) {
            return is_ascii_alnum(c) ||
                   std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
        };
        while (e < n && local_char(s[e])) {
            ++e;
        }
        if (e == q || e >= n || s[e] != '@') {
            return 0;
        }
        ++e;
        while (true) {
            std::size_t label_start = e;
            while (e < n && e - label_start < max_domain_label &&
                   (is_ascii_alnum(s[e]) || s[e] == '-')) {
                ++e;
            }
            if (e == label_start || s[label_start] == '-' || s[e - 1] == '-') {
                return 0;
            }
            if (e < n && s[e] == '.') {
                ++e;
                continue;
            }
            break;
        }
        if (e < n && s[e] == '>') {
            emit_autolink(s.substr(q, e - q), LinkKind::Email);
            return e + 1;
        }
        return 0;
    }

    void emit_autolink(std::string_view target, LinkKind kind) {
        Node start;
        start.type = NodeType::Start;
        start.element = Element::Link;
        start.link = kind;
        start.text = target;
        append(start);
        add_text(target);
        Node end = start;
        end.type = NodeType::End;
        append(end);
    }

    std::size_t find_from(std::string_view needle, std::size_t from, bool& no_close) {
        if (no_close) {
            return std::string_view::npos;
        }
        std::size_t f = s.find(needle, from);
        if (f == std::string_view::npos) {
            no_close = true;
        }
        return f;
    }

    // Raw HTML at pos == '<'; returns its length or 0.
    std::size_t scan_html(std::size_t pos) {
        std::size_t n = s.size();
        std::size_t q = pos + 1;
        if (q >= n) {
            return 0;
        }
        char c = s[q];
        if (c == '/') {
            return scan_closing_tag(s, pos);
        }
        if (c == '?') {
            std::size_t f = find_from("?>", q + 1, no_pi_close);
            return f == std::string_view::npos ? 0 : f + 2 - pos;
        }
        if (c == '!') {
            if (s.substr(q, 3) == "!--") {
                std::size_t body = q + 3;
                if (s.substr(body, 1) == ">") {
                    return body + 1 - pos;  // <!-->
                }
                if (s.substr(body, 2) == "->") {
                    return body + 2 - pos;  // <!--->
                }
                std::size_t f = find_from("-->", body, no_comment_close);
                return f == std::string_view::npos ? 0 : f + 3 - pos;
            }
            if (s.substr(q, 8) == "![CDATA[") {
                std::size_t f = find_from("]]>", q + 8, no_cdata_close);
                return f == std::string_view::npos ? 0 : f + 3 - pos;
            }
            if (q + 1 < n && is_ascii_alpha(s[q + 1])) {
                std::size_t f = find_from(">", q + 2, no_declaration_close);
                return f == std::string_view::npos ? 0 : f + 1 - pos;
            }
            return 0;
        }
        return scan_open_tag(s, pos);
    }

    // Delimiter run of c at pos; pushes the node and delimiter. Returns the run end.
    std::size_t push_delimiter_run(std::size_t pos, char c) {
        std::size_t n = s.size();
        std::size_t end = pos;
        while (end < n && s[end] == c) {
            ++end;
        }
        std::size_t len = end - pos;
        bool quote = c == '\'' || c == '"';
        if (quote) {
            end = pos + 1;
            len = 1;
        }
        // Most neighbours are ASCII: their class comes from a table, without decoding.
        CharClass before = CharClass::Space;
        if (pos > 0) {
            const auto b = static_cast<unsigned char>(s[pos - 1]);
            before = b < 0x80 ? ascii_class[b] : classify(decode_before(s, pos));
        }
        CharClass after = CharClass::Space;
        if (end < n) {
            const auto a = static_cast<unsigned char>(s[end]);
            if (a < 0x80) {
                after = ascii_class[a];
            } else {
                std::size_t j = end;
                after = classify(common::decode_utf8(s, j));
            }
        }
        const bool after_space = after == CharClass::Space;
        const bool after_punct = after == CharClass::Punctuation;
        const bool before_space = before == CharClass::Space;
        const bool before_punct = before == CharClass::Punctuation;
        bool left = !after_space && (!after_punct || before_space || before_punct);
        bool right = !before_space && (!before_punct || after_space || after_punct);
        bool can_open;
        bool can_close;
        if (c == '_') {
            can_open = left && (!right || before_punct);
            can_close = right && (!left || after_punct);
        } else if (quote) {
            can_open = left && !right;
            can_close = right;
        } else if ((c == '^' || c == '~') && len == 1) {
            // Superscript and subscript hold no white space; punctuation next to them is part
            // of them, so x^-1^ and H~(aq)~ work as written.
            can_open = !after_space;
            can_close = !before_space;
        } else {
            can_open = left;
            can_close = right;
        }
        bool usable = true;
        if (c == '~') {
            usable = (len == 1 && options.subscript) || (len == 2 && options.strikethrough);
        } else if (c == '^') {
            usable = len == 1;
        }
        Node node;
        if (c == '\'') {
            node.text = right_single;
        } else if (c == '"') {
            node.text = left_double;
        } else {
            node.text = s.substr(pos, len);
        }
        std::int32_t index = append(node);
        if (usable && (can_open || can_close)) {
            Delimiter d{index,
                        last_delim,
                        -1,
                        c,
                        static_cast<std::uint32_t>(len),
                        static_cast<std::uint32_t>(len),
                        can_open,
                        can_close,
                        pos};
            auto di = static_cast<std::int32_t>(delims.size());
            delims.push_back(d);
            if (last_delim >= 0) {
                delims[static_cast<std::size_t>(last_delim)].next = di;
            }
            last_delim = di;
        }
        return end;
    }

    bool has_white_space_between(const Delimiter& opener, const Delimiter& closer) const {
        std::size_t from = opener.position + opener.original;
        std::string_view between = s.substr(from, closer.position - from);
        return std::any_of(between.begin(), between.end(), [](char c) { return is_line_space(c); });
    }

    void process_emphasis(std::int32_t bottom) {
        std::int32_t closer = bottom >= 0 ? delims[static_cast<std::size_t>(bottom)].next : -1;
        if (bottom < 0) {
            // the first delimiter in the list
            closer = last_delim;
            while (closer >= 0 && delims[static_cast<std::size_t>(closer)].prev >= 0) {
                closer = delims[static_cast<std::size_t>(closer)].prev;
            }
        }
        if (closer < 0) {
            return;  // nothing above the floor: most leaves and links have no emphasis
        }
        // openers_bottom[kind][closer can open][original length mod 3]
        std::array<std::array<std::array<std::int32_t, 3>, 2>, 6> floors;
        for (auto& a : floors) {
            for (auto& b : a) {
                b.fill(bottom);
            }
        }
        while (closer >= 0) {
            Delimiter& cl = delims[static_cast<std::size_t>(closer)];
            if (!cl.can_close) {
                closer = cl.next;
                continue;
            }
            int slot = delimiter_slot(cl.ch);
            std::int32_t& floor =
                floors[static_cast<std::size_t>(slot)][cl.can_open ? 1 : 0][cl.original % 3];
            std::int32_t opener = cl.prev;
            bool found = false;
            while (opener >= 0 && opener != bottom && opener != floor) {
                const Delimiter& op = delims[static_cast<std::size_t>(opener)];
                if (op.ch == cl.ch && op.can_open) {
                    if (cl.ch == '*' || cl.ch == '_') {
                        bool odd = (cl.can_open || op.can_close) &&
                                   (op.original + cl.original) % 3 == 0 &&
                                   !(op.original % 3 == 0 && cl.original % 3 == 0);
                        if (!odd) {
                            found = true;
                            break;
                        }
                    } else if (cl.ch == '~' || cl.ch == '^') {
                        if (op.remaining == cl.remaining) {
                            // Superscript and subscript hold no white space, so x^2 + y^2
                            // stays text; the nearest opener decides.
                            found = cl.remaining == 2 || !has_white_space_between(op, cl);
                            break;
                        }
                    } else {
                        found = true;
                        break;
                    }
                }
                opener = op.prev;
            }
            if (!found) {
                std::int32_t next = cl.next;
                floor = cl.prev;
                if (!cl.can_open) {
                    remove_delimiter(closer);
                }
                closer = next;
                continue;
            }
            Delimiter& op = delims[static_cast<std::size_t>(opener)];
            if (cl.ch == '\'' || cl.ch == '"') {
                nodes[static_cast<std::size_t>(op.node)].text =
                    cl.ch == '\'' ? left_single : left_double;
                nodes[static_cast<std::size_t>(cl.node)].text =
                    cl.ch == '\'' ? right_single : right_double;
                std::int32_t next = cl.next;
                remove_delimiter(opener);
                remove_delimiter(closer);
                closer = next;
                continue;
            }
            std::uint32_t use;
            Element element;
            if (cl.ch == '~') {
                use = cl.remaining;
                element = use == 2 ? Element::Strikethrough : Element::Subscript;
            } else if (cl.ch == '^') {
                use = 1;
                element = Element::Superscript;
            } else {
                use = (cl.remaining >= 2 && op.remaining >= 2) ? 2 : 1;
                element = use == 2 ? Element::Strong : Element::Emphasis;
            }
            Node& open_node = nodes[static_cast<std::size_t>(op.node)];
            open_node.text = open_node.text.substr(0, open_node.text.size() - use);
            Node& close_node = nodes[static_cast<std::size_t>(cl.node)];
            close_node.text = close_node.text.substr(use);
            op.remaining -= use;
            cl.remaining -= use;
            Node start;
            start.type = NodeType::Start;
            start.element = element;
            insert_after(op.node, start);
            Node end;
            end.type = NodeType::End;
            end.element = element;
            insert_before(cl.node, end);
            // Delimiters between opener and closer can no longer match.
            op.next = closer;
            cl.prev = opener;
            if (op.remaining == 0) {
                remove_delimiter(opener);
            }
            if (cl.remaining == 0) {
                std::int32_t next = cl.next;
                remove_delimiter(closer);
                closer = next;
            }
        }
        // Everything above the floor is spent.
        while (last_delim != bottom && last_delim >= 0) {
            remove_delimiter(last_delim);
        }
    }

    bool lookup(std::string_view label, const Reference*& ref) {
        if (refs.empty() || label.size() > max_link_label || is_blank(label)) {
            return false;
        }
        auto it = refs.find(normalize_label(label));
        if (it == refs.end()) {
            return false;
        }
        ref = &it->second;
        return true;
    }

    struct LinkTarget {
        std::string_view dest;
        std::string_view title;
        LinkKind kind = LinkKind::Inline;
        std::size_t end = 0;  // just after the destination, title or label
    };

    // What follows the closing bracket at p - 1 makes a link: an inline destination and title,
    // or a reference label that is defined. own_label is the bracket's text, for the collapsed
    // and shortcut forms.
    bool link_after(std::size_t p, std::string_view own_label, LinkTarget& target) {
        std::size_t n = s.size();
        bool matched = false;
        std::string_view dest;
        std::string_view title;
        LinkKind kind = LinkKind::Inline;
        std::size_t end = p;
        if (p < n && s[p] == '(') {
            std::size_t q = p + 1;
            while (q < n && is_line_space(s[q])) {
                ++q;
            }
            std::string_view raw_dest;
            std::size_t dest_end = q;
            bool ok = true;
            if (q < n && s[q] != ')') {
                ok = scan_destination(s, q, dest_end, raw_dest);
            }
            if (ok) {
                std::size_t t = dest_end;
                while (t < n && is_line_space(s[t])) {
                    ++t;
                }
                std::string_view raw_title;
                std::size_t title_end = t;
                bool has_title = false;
                if (t > dest_end && t < n && s[t] != ')') {
                    has_title = scan_title(s, t, title_end, raw_title, &title_memo);
                    ok = has_title;
                }
                if (ok) {
                    std::size_t r = title_end;
                    while (r < n && is_line_space(s[r])) {
                        ++r;
                    }
                    if (r < n && s[r] == ')') {
                        matched = true;
                        end = r + 1;
                        dest = unescaped(raw_dest);
                        if (has_title) {
                            title = unescaped(raw_title);
                        }
                    }
                }
            }
        }
        if (!matched) {
            std::string_view label;
            std::size_t label_end = p;
            bool have_label = false;
            bool full = false;
            if (p < n && s[p] == '[') {
                std::string_view raw;
                if (scan_label(s, p, label_end, raw)) {
                    if (!raw.empty()) {
                        label = raw;
                        full = true;
                    }
                    have_label = true;
                }
            }
            if (!full) {
                label = own_label;
                if (!have_label) {
                    label_end = p;
                }
            }
            const Reference* ref = nullptr;
            bool label_ok =
                full || (label.size() <= max_link_label && !contains_unescaped_bracket(label));
            if (label_ok && lookup(label, ref)) {
                matched = true;
                end = label_end;
                dest = ref->destination;
                title = ref->title;
                kind = LinkKind::Reference;
            }
        }
        target = {dest, title, kind, end};
        return matched;
    }

    // The text with its backslash escapes and entities resolved: the text itself when it has
    // none, as most destinations and titles do.
    std::string_view unescaped(std::string_view raw) {
        if (std::none_of(raw.begin(), raw.end(), [](char c) { return c == '\\' || c == '&'; })) {
            return raw;
        }
        scratch.clear();
        append_unescaped(raw, scratch);
        return keep(scratch);
    }

    // Takes bytes of an expanded reference destination and title from the budget; false once
    // it is spent.
    bool spend_on_reference(std::size_t bytes) {
        if (bytes > reference_budget) {
            return false;
        }
        reference_budget -= bytes;
        return true;
    }

    // s[pos] == ']'. Returns the end of the link, or 0 when the bracket makes none.
    std::size_t close_bracket(std::size_t pos) {
        if (brackets.empty()) {
            return 0;
        }
        Bracket opener = brackets.back();
        if (!opener.image && brackets.size() - 1 < link_floor) {
            brackets.pop_back();
            link_floor = std::min(link_floor, brackets.size());
            return 0;
        }
        LinkTarget target;
        // Past the budget a reference stays its source text, so a few definitions used many
        // times cannot blow the output up.
        if (!link_after(pos + 1, s.substr(opener.label_start, pos - opener.label_start), target) ||
            (target.kind == LinkKind::Reference &&
             !spend_on_reference(target.dest.size() + target.title.size()))) {
            brackets.pop_back();
            link_floor = std::min(link_floor, brackets.size());
            return 0;
        }
        const std::string_view dest = target.dest;
        const std::string_view title = target.title;
        const LinkKind kind = target.kind;
        const std::size_t end = target.end;
        Node& start = nodes[static_cast<std::size_t>(opener.node)];
        start.type = NodeType::Start;
        start.element = opener.image ? Element::Image : Element::Link;
        start.link = kind;
        start.text = dest;
        start.title = title;
        Node close = start;
        close.type = NodeType::End;
        append(close);
        process_emphasis(opener.delimiter_bottom);
        brackets.pop_back();
        if (!opener.image) {
            link_floor = brackets.size();
        }
        return end;
    }

    static bool contains_unescaped_bracket(std::string_view label) {
        for (std::size_t i = 0; i < label.size(); ++i) {
            if (label[i] == '\\') {
                ++i;
            } else if (label[i] == '[' || label[i] == ']') {
                return true;
            }
        }
        return false;
    }

    // "[^label]" at pos. Returns the end or 0.
    std::size_t try_footnote_reference(std::size_t pos) {
        std::size_t end;
        std::string_view raw;
        if (!scan_label(s, pos, end, raw) || raw.size() < 2 || raw[0] != '^') {
            return 0;
        }
        std::string_view label = raw.substr(1);
        if (std::any_of(label.begin(), label.end(), [](char c) { return is_line_space(c); })) {
            return 0;
        }
        Node node;
        node.type = NodeType::FootnoteRef;
        node.text = label;
        append(node);
        return end;
    }

    // "[[target]]" or "[[target|text]]" at pos. Returns the end or 0.
    std::size_t try_wiki_link(std::size_t pos) {
        std::size_t n = s.size();
        std::size_t q = pos + 2;
        std::size_t bar = std::string_view::npos;
        while (q < n && s[q] != ']' && s[q] != '[' && s[q] != '\n') {
            if (s[q] == '|' && bar == std::string_view::npos) {
                bar = q;
            }
            ++q;
        }
        if (q + 1 >= n || s[q] != ']' || s[q + 1] != ']') {
            return 0;
        }
        // CommonMark's brackets come first: "[[1]](url)" is a link with text "[1]", and
        // "[[label]]" with label defined holds a reference link.
        const Reference* ref = nullptr;
        LinkTarget link;
        if (lookup(s.substr(pos + 2, q - pos - 2), ref) ||
            link_after(q + 2, s.substr(pos + 1, q + 1 - pos - 1), link)) {
            return 0;
        }
        std::string_view target =
            s.substr(pos + 2, (bar == std::string_view::npos ? q : bar) - pos - 2);
        std::string_view label =
            bar == std::string_view::npos ? target : s.substr(bar + 1, q - bar - 1);
        target = trim_spaces(target);
        label = trim_spaces(label);
        if (target.empty()) {
            return 0;
        }
        if (label.empty()) {
            label = target;
        }
        Node start;
        start.type = NodeType::Start;
        start.element = Element::Link;
        start.link = LinkKind::Wiki;
        start.text = target;
        append(start);
        add_text(label);
        Node end = start;
        end.type = NodeType::End;
        append(end);
        // Links do not nest: a wiki link closes the brackets before it for links, as a link does.
        link_floor = brackets.size();
        return q + 2;
    }

    // "$...$" or "$$...$$" at pos. Returns the end or 0.
    std::size_t try_math(std::size_t pos) {
        std::size_t n = s.size();
        if (pos + 1 < n && s[pos + 1] == '$') {
            std::size_t f = find_from("$$", pos + 2, no_display_math_close);
            if (f == std::string_view::npos || f == pos + 2) {
                return 0;
            }
            Node node;
            node.type = NodeType::DisplayMath;
            node.text = s.substr(pos + 2, f - pos - 2);
            append(node);
            return f + 2;
        }
        if (pos + 1 < n && s[pos + 1] == '`') {
            return try_backtick_math(pos);
        }
        // An opener is followed by a non-space and does not follow a letter, digit or "_":
        // "price $5", "path_$folder$" and "a$b" are text.
        if (pos + 1 >= n || is_line_space(s[pos + 1]) || pos < no_inline_math_before ||
            (pos > 0 && (is_ascii_alnum(s[pos - 1]) || s[pos - 1] == '_'))) {
            return 0;
        }
        const std::size_t q = find_math_closer(pos + 1);
        if (q == std::string_view::npos) {
            return 0;
        }
        const std::string_view content = s.substr(pos + 1, q - pos - 1);
        if (is_version_control_keyword(content)) {
            return 0;
        }
        Node node;
        node.type = NodeType::InlineMath;
        node.text = content;
        append(node);
        return q + 1;
    }

    // The "$" that closes inline math opened just before from, or npos. A closer follows a
    // non-space and is not followed by a letter, digit or "_" ("$5 and $10", "[$a](b/$c/d)"
    // are text). Code spans and escapes
    // are skipped over, as their "$" are not delimiters, and the search ends at "](", where a
    // link binds first. A failed search answers every opener before the point it reached.
    std::size_t find_math_closer(std::size_t from) {
        const std::size_t n = s.size();
        std::size_t q = from;
        while (q < n) {
            const char c = s[q];
            if (c == '\\') {
                q += 2;
            } else if (c == '`') {
                std::size_t e = q;
                while (e < n && s[e] == '`') {
                    ++e;
                }
                const std::size_t close = code_span_close(q, e - q);
                q = close == std::string_view::npos ? e : close + (e - q);
            } else if (c == ']' && q + 1 < n && s[q + 1] == '(') {
                break;
            } else if (c == '$' && q > from && !is_line_space(s[q - 1]) &&
                       !(q + 1 < n && (is_ascii_alnum(s[q + 1]) || s[q + 1] == '_'))) {
                return q;
            } else {
                ++q;
            }
        }
        no_inline_math_before = std::min(q, n);
        return std::string_view::npos;
    }

    // "$Id$" and its kin are version-control keywords written into files, never formulas.
    static bool is_version_control_keyword(std::string_view content) {
        static constexpr std::array<std::string_view, 12> keywords = {
            "Author", "Date",    "Header",   "Id",  "Locker", "Log",
            "Name",   "RCSfile", "Revision", "Rev", "Source", "State"};
        return std::find(keywords.begin(), keywords.end(), content) != keywords.end();
    }

    // "$`...`$": the code span's content is inline math; a code span not followed by "$" is
    // left to the main loop, the "$" staying text.
    std::size_t try_backtick_math(std::size_t pos) {
        const std::size_t n = s.size();
        std::size_t e = pos + 1;
        while (e < n && s[e] == '`') {
            ++e;
        }
        const std::size_t len = e - pos - 1;
        const std::size_t close = code_span_close(pos + 1, len);
        if (close == std::string_view::npos || close + len >= n || s[close + len] != '$') {
            return 0;
        }
        Node node;
        node.type = NodeType::InlineMath;
        node.text = code_span_content(pos + 1, len, close);
        append(node);
        return close + len + 1;
    }

    // +1 for a raw HTML tag that opens one of the named elements, -1 for one that closes it,
    // 0 for any other tag.
    template <std::size_t N>
    static int raw_element_change(std::string_view tag,
                                  const std::array<std::string_view, N>& names) {
        const bool closing = tag.size() > 2 && tag[1] == '/';
        std::size_t i = closing ? 2 : 1;
        std::size_t e = i;
        while (e < tag.size() && is_ascii_alnum(tag[e])) {
            ++e;
        }
        const std::string_view name = tag.substr(i, e - i);
        const bool listed = std::any_of(names.begin(), names.end(), [name](std::string_view n) {
            return n.size() == name.size() &&
                   std::equal(n.begin(), n.end(), name.begin(),
                              [](char a, char b) { return a == ascii_lower(b); });
        });
        if (!listed ||
            (e < tag.size() && tag[e] != '>' && !is_line_space(tag[e]) && tag[e] != '/')) {
            return 0;
        }
        return closing ? -1 : tag.ends_with("/>") ? 0 : 1;
    }

    // Counts the raw HTML elements open whose text is code or typed input, where smart
    // punctuation would change what is meant to be copied ("--flag").
    static constexpr std::array<std::string_view, 5> raw_code = {"code", "kbd", "samp", "tt",
                                                                 "pre"};
    void track_raw_code(std::string_view tag) {
        raw_code_depth = std::max(0, raw_code_depth + raw_element_change(tag, raw_code));
    }

    // ---- passes over the finished list ------------------------------------------------------

    // Whether the node's text lies in the leaf text itself (not in the arena or a constant), so
    // nodes next to each other can be read as one stretch of the source.
    bool in_source(std::string_view text) const {
        return text.data() >= s.data() && text.data() + text.size() <= s.data() + s.size();
    }

    // Calls f(first, last, text) for every maximal run of text nodes that is one stretch of the
    // source, outside the links and images that skip(start node) names and outside the raw
    // HTML elements named. f may insert nodes after last.
    template <typename Skip, std::size_t N, typename F>
    void for_each_stretch(Skip&& skip, const std::array<std::string_view, N>& raw_elements, F&& f) {
        int depth = 0;      // links and images being skipped; they never nest in each other
        int raw_depth = 0;  // raw HTML elements of the list open
        std::int32_t i = nodes.empty() ? -1 : 0;
        while (i >= 0) {
            const Node& node = nodes[static_cast<std::size_t>(i)];
            const bool link_like = node.element == Element::Link || node.element == Element::Image;
            if (node.type == NodeType::Start && link_like && skip(node)) {
                ++depth;
            } else if (node.type == NodeType::End && link_like && skip(node)) {
                --depth;
            } else if (node.type == NodeType::Html) {
                raw_depth = std::max(0, raw_depth + raw_element_change(node.text, raw_elements));
            }
            if (node.type != NodeType::Text || !in_source(node.text) || depth > 0 ||
                raw_depth > 0) {
                i = node.next;
                continue;
            }
            const std::int32_t first = i;
            std::int32_t last = i;
            const char* begin = node.text.data();
            const char* end = begin + node.text.size();
            for (std::int32_t k = node.next; k >= 0;) {
                const Node& more = nodes[static_cast<std::size_t>(k)];
                if (more.type != NodeType::Text || more.text.data() != end ||
                    !in_source(more.text)) {
                    break;
                }
                end += more.text.size();
                last = k;
                k = more.next;
            }
            const std::int32_t after = nodes[static_cast<std::size_t>(last)].next;
            if (end > begin) {
                f(first, last, std::string_view(begin, static_cast<std::size_t>(end - begin)));
            }
            i = after;
        }
    }

    // Rewrites a stretch as pieces: empties its nodes and puts the pieces after its last one.
    class StretchWriter {
      public:
        StretchWriter(Impl& p, std::int32_t first, std::int32_t last, std::string_view text)
            : p_(p), first_(first), at_(last), text_(text) {}
        // The stretch's text from where the last piece ended up to offset, as it is.
        void text_to(std::size_t offset) {
            if (offset > done_) {
                if (!started_) {
                    start();
                }
                Node node;
                node.text = text_.substr(done_, offset - done_);
                at_ = p_.insert_after(at_, node);
                done_ = offset;
            }
        }
        // Replaces text_[from, to) with the given nodes' worth: a link or a replacement text.
        void link(std::size_t from, std::size_t to, std::string_view dest, LinkKind kind) {
            text_to(from);
            if (!started_) {
                start();
            }
            Node start_node;
            start_node.type = NodeType::Start;
            start_node.element = Element::Link;
            start_node.link = kind;
            start_node.text = dest;
            at_ = p_.insert_after(at_, start_node);
            Node text;
            text.text = text_.substr(from, to - from);
            at_ = p_.insert_after(at_, text);
            Node end_node = start_node;
            end_node.type = NodeType::End;
            at_ = p_.insert_after(at_, end_node);
            done_ = to;
        }
        void replace(std::size_t from, std::size_t to, std::string_view with) {
            text_to(from);
            if (!started_) {
                start();
            }
            Node node;
            node.text = with;
            at_ = p_.insert_after(at_, node);
            done_ = to;
        }
        void finish() {
            if (started_) {
                text_to(text_.size());
            }
        }

      private:
        void start() {
            started_ = true;
            // The stretch's own nodes stay as empty text, which is never emitted.
            const std::int32_t stop = p_.nodes[static_cast<std::size_t>(at_)].next;
            for (std::int32_t k = first_; k != stop;
                 k = p_.nodes[static_cast<std::size_t>(k)].next) {
                p_.nodes[static_cast<std::size_t>(k)].text = {};
            }
        }

        Impl& p_;
        std::int32_t first_;
        std::int32_t at_;
        std::string_view text_;
        std::size_t done_ = 0;
        bool started_ = false;
    };

    // Bare addresses outside links become links, as GitHub readers expect.
    void link_bare_addresses() {
        // Most leaves hold no address: one quick look over the whole leaf spares the walk, and
        // most stretches of the rest are passed over on what that look found.
        BareLinkTriggers triggers(s);
        if (!triggers.any()) {
            return;
        }
        static constexpr std::array<std::string_view, 6> raw_elements = {"a",    "code", "kbd",
                                                                         "samp", "tt",   "pre"};
        for_each_stretch(
            [](const Node&) { return true; }, raw_elements,
            [this, &triggers](std::int32_t first, std::int32_t last, std::string_view text) {
                if (!triggers.within(text)) {
                    return;
                }
                const char before = text.data() > s.data() ? text.data()[-1] : '\n';
                StretchWriter out(*this, first, last, text);
                BareLinkFinder finder(text, before);
                for (BareLink link; finder.next(link);) {
                    const std::string_view shown = text.substr(link.begin, link.end - link.begin);
                    switch (link.kind) {
                        case BareLink::Kind::Url:
                            out.link(link.begin, link.end, shown, LinkKind::Autolink);
                            break;
                        case BareLink::Kind::Www:
                            scratch.assign("http://");
                            scratch.append(shown);
                            out.link(link.begin, link.end, keep(scratch), LinkKind::Autolink);
                            break;
                        case BareLink::Kind::Email:
                            out.link(link.begin, link.end, shown, LinkKind::Email);
                            break;
                    }
                }
                out.finish();
            });
    }

    // ":name:" becomes its emoji, except in addresses and raw code, which stay as written.
    void replace_emoji_shortcodes() {
        if (!may_hold_shortcode(s)) {
            return;
        }
        const std::size_t longest = longest_emoji_name_length();
        for_each_stretch(
            [](const Node& start) {
                return start.element == Element::Link &&
                       (start.link == LinkKind::Autolink || start.link == LinkKind::Email);
            },
            raw_code,
            [&](std::int32_t first, std::int32_t last, std::string_view text) {
                StretchWriter out(*this, first, last, text);
                std::size_t i = text.find(':');
                while (i != std::string_view::npos && i + 2 < text.size()) {
                    std::size_t j = i + 1;
                    while (j < text.size() && j - i - 1 <= longest && is_emoji_name_char(text[j])) {
                        ++j;
                    }
                    if (j < text.size() && text[j] == ':' && j > i + 1) {
                        if (const std::string_view emoji = emoji_for(text.substr(i + 1, j - i - 1));
                            !emoji.empty()) {
                            out.replace(i, j + 1, emoji);
                            i = text.find(':', j + 1);
                            continue;
                        }
                        i = j;  // the closing colon may open the next one
                        continue;
                    }
                    i = text.find(':', j);
                }
                out.finish();
            });
    }

    std::size_t smart_dashes(std::size_t pos) {
        std::size_t n = s.size();
        std::size_t end = pos;
        while (end < n && s[end] == '-') {
            ++end;
        }
        std::size_t len = end - pos;
        if (len < 2) {
            return 0;  // a lone hyphen
        }
        std::size_t em = 0;
        std::size_t en = 0;
        if (len % 3 == 0) {
            em = len / 3;
        } else if (len % 2 == 0) {
            en = len / 2;
        } else if (len % 3 == 2) {
            em = (len - 2) / 3;
            en = 1;
        } else {
            em = (len - 4) / 3;
            en = 2;
        }
        for (std::size_t i = 0; i < em; ++i) {
            add_text(em_dash);
        }
        for (std::size_t i = 0; i < en; ++i) {
            add_text(en_dash);
        }
        return end;
    }

    // ---- handlers: each adds the nodes of its construct and says what it took --------------

    Step on_backslash(std::size_t pos) {
        const std::size_t n = s.size();
        if (pos + 1 < n && s[pos + 1] == '\n') {
            Node node;
            node.type = NodeType::HardBreak;
            append(node);
            const std::size_t after = after_leading_spaces(pos + 2);
            return took(pos, after);
        }
        if (pos + 1 < n && is_ascii_punctuation(s[pos + 1])) {
            // The backslash goes; the character it escapes is plain text.
            return {pos + 2, pos, pos + 1};
        }
        return pass(pos + 1);
    }

    Step on_backticks(std::size_t pos) {
        std::size_t e = pos;
        while (e < s.size() && s[e] == '`') {
            ++e;
        }
        const std::size_t end = try_code_span(pos, e - pos);
        return end ? took(pos, end) : pass(e);
    }

    Step on_delimiter_run(std::size_t pos) { return took(pos, push_delimiter_run(pos, s[pos])); }

    // Whether smart punctuation leaves the byte at pos alone: raw code and bare addresses keep
    // what is written.
    bool keeps_punctuation(std::size_t pos) {
        if (raw_code_depth > 0) {
            return true;
        }
        if (!options.autolinks) {
            return false;
        }
        if (!addresses_found) {
            addresses_found = true;
            addresses.clear();
            address_at = 0;
            if (BareLinkTriggers(s).any()) {
                BareLinkFinder finder(s, '\n');
                for (BareLink link; finder.next(link);) {
                    addresses.emplace_back(link.begin, link.end);
                }
            }
        }
        while (address_at < addresses.size() && addresses[address_at].second <= pos) {
            ++address_at;
        }
        return address_at < addresses.size() && addresses[address_at].first <= pos;
    }

    Step on_quote(std::size_t pos) {
        return keeps_punctuation(pos) ? pass(pos + 1) : on_delimiter_run(pos);
    }

    Step on_open_bracket(std::size_t pos) {
        const std::size_t n = s.size();
        if (options.footnotes && pos + 1 < n && s[pos + 1] == '^') {
            if (std::size_t e = try_footnote_reference(pos)) {
                return took(pos, e);
            }
        }
        if (options.wiki_links && pos + 1 < n && s[pos + 1] == '[') {
            if (std::size_t e = try_wiki_link(pos)) {
                return took(pos, e);
            }
        }
        return push_bracket(pos, 1, false);
    }

    Step on_bang(std::size_t pos) {
        if (pos + 1 < s.size() && s[pos + 1] == '[') {
            return push_bracket(pos, 2, true);
        }
        return pass(pos + 1);
    }

    Step push_bracket(std::size_t pos, std::size_t len, bool image) {
        Node node;
        node.text = s.substr(pos, len);
        const std::int32_t index = append(node);
        brackets.push_back({index, last_delim, pos + len, image});
        return took(pos, pos + len);
    }

    Step on_close_bracket(std::size_t pos) {
        const std::size_t end = close_bracket(pos);
        return end ? took(pos, end) : pass(pos + 1);
    }

    Step on_angle(std::size_t pos) {
        if (std::size_t e = try_autolink(pos)) {
            return took(pos, e);
        }
        if (std::size_t len = scan_html(pos)) {
            Node node;
            node.type = NodeType::Html;
            node.text = s.substr(pos, len);
            append(node);
            if (options.smart_punctuation) {
                track_raw_code(node.text);
            }
            return took(pos, pos + len);
        }
        return pass(pos + 1);
    }

    Step on_ampersand(std::size_t pos) {
        std::string_view named;
        scratch.clear();
        const std::size_t len = parse_entity(s, pos, &scratch, &named);
        if (len == 0) {
            return pass(pos + 1);
        }
        add_text(named.empty() ? keep(scratch) : named);
        return took(pos, pos + len);
    }

    Step on_line_end(std::size_t pos) {
        // Trailing spaces before a line end: two or more make a hard break.
        std::size_t sp = pos;
        while (sp > text_start && s[sp - 1] == ' ') {
            --sp;
        }
        Node node;
        node.type = pos - sp >= 2 ? NodeType::HardBreak : NodeType::SoftBreak;
        append(node);
        const std::size_t after = after_leading_spaces(pos + 1);
        return took(sp, after);
    }

    Step on_dollar(std::size_t pos) {
        const std::size_t e = try_math(pos);
        return e ? took(pos, e) : pass(pos + 1);
    }

    Step on_hyphen(std::size_t pos) {
        if (keeps_punctuation(pos)) {
            return pass(pos + 1);
        }
        const std::size_t e = smart_dashes(pos);
        return e ? took(pos, e) : pass(pos + 1);
    }

    Step on_dot(std::size_t pos) {
        if (s.substr(pos, 3) == "..." && !keeps_punctuation(pos)) {
            add_text(ellipsis);
            return took(pos, pos + 3);
        }
        return pass(pos + 1);
    }

    // The first byte at or after pos that has a handler, or the end. Unrolled: plain text is
    // most of every leaf.
    std::size_t skip_plain(std::size_t pos) const {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const std::size_t n = s.size();
        for (; pos + 4 <= n; pos += 4) {
            if (special[p[pos]]) {
                return pos;
            }
            if (special[p[pos + 1]]) {
                return pos + 1;
            }
            if (special[p[pos + 2]]) {
                return pos + 2;
            }
            if (special[p[pos + 3]]) {
                return pos + 3;
            }
        }
        while (pos < n && !special[p[pos]]) {
            ++pos;
        }
        return pos;
    }

    std::size_t after_leading_spaces(std::size_t pos) const {
        while (pos < s.size() && is_space_or_tab(s[pos])) {
            ++pos;
        }
        return pos;
    }

    void run(std::string_view text, EventSink& sink) {
        s = text;
        nodes.clear();
        tail = -1;
        delims.clear();
        brackets.clear();
        last_delim = -1;
        link_floor = 0;
        arena.clear();
        arena.reserve(text.size() + 16);
        if (!overflow.empty()) {
            overflow.clear();
        }
        text_start = 0;
        title_memo = TitleMemo{};
        if (runs_built) {
            runs.clear();
            runs_built = false;
        }
        no_comment_close = no_pi_close = no_cdata_close = no_declaration_close = false;
        no_inline_math_before = 0;
        raw_code_depth = 0;
        addresses_found = false;
        // The list always starts with this empty text, so plain text can be put before the
        // first node a construct adds without the head of the list moving.
        append(Node{});

        // The scan: plain text accumulates as one pending view; at a byte that may start a
        // construct its handler adds the construct's nodes, and the pending text before the
        // construct becomes a node of its own, placed before them, here and only here.
        const std::size_t n = s.size();
        std::size_t pos = 0;
        while ((pos = skip_plain(pos)) < n) {
            const Handler handler = handlers[static_cast<unsigned char>(s[pos])];
            const std::int32_t last = tail;
            const Step step = (this->*handler)(pos);
            if (step.begin != Step::none) {
                if (step.begin > text_start) {
                    Node pending;
                    pending.text = s.substr(text_start, step.begin - text_start);
                    const std::int32_t first_added = nodes[static_cast<std::size_t>(last)].next;
                    if (first_added < 0) {
                        append(pending);
                    } else {
                        insert_before(first_added, pending);
                    }
                }
                text_start = step.text_from;
            }
            pos = step.next;
        }
        add_text(s.substr(std::min(text_start, n)));
        process_emphasis(-1);
        if (options.autolinks) {
            link_bare_addresses();
        }
        if (options.emoji) {
            replace_emoji_shortcodes();
        }
        emit(sink);
    }

    void emit(EventSink& sink) {
        Event event;
        for (std::int32_t i = nodes.empty() ? -1 : 0; i >= 0;
             i = nodes[static_cast<std::size_t>(i)].next) {
            const Node& node = nodes[static_cast<std::size_t>(i)];
            if (node.type == NodeType::Text && node.text.empty()) {
                continue;
            }
            // A node carries what its event does: element, link kind and title keep their
            // defaults on all but links, images and emphasis.
            event.kind = event_kind(node.type);
            event.element = node.element;
            event.link = node.link;
            event.text = node.text;
            event.title = node.title;
            sink.on_event(event);
        }
    }
};

InlineParser::InlineParser(const Options& options, const ReferenceMap& refs)
    : impl_(std::make_unique<Impl>(options, refs)) {}

InlineParser::~InlineParser() = default;

void InlineParser::parse(std::string_view text, EventSink& sink) {
    impl_->run(text, sink);
}

void InlineParser::set_reference_budget(std::size_t bytes) {
    impl_->reference_budget = bytes;
}

}  // namespace render::detail

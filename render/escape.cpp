#include "render/escape.h"

#include "render/byte_scan.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace render {
namespace {

constexpr std::array<bool, 256> make_url_safe() {
    std::array<bool, 256> t{};
    for (int c = 'a'; c <= 'z'; ++c) {
        t[static_cast<std::size_t>(c)] = true;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        t[static_cast<std::size_t>(c)] = true;
    }
    for (int c = '0'; c <= '9'; ++c) {
        t[static_cast<std::size_t>(c)] = true;
    }
    for (char c : std::string_view("!#$%()*+,-./:;=?@^_~")) {
        t[static_cast<unsigned char>(c)] = true;
    }
    return t;
}
constexpr std::array<bool, 256> url_safe = make_url_safe();

using detail::any16;
using detail::equal16;
using detail::first_flagged16;
using detail::load16;
using detail::pair16;

template <bool attribute>
constexpr std::array<bool, 256> make_specials() {
    std::array<bool, 256> t{};
    t['&'] = t['<'] = t['>'] = true;
    t['"'] = t['\''] = attribute;
    return t;
}
template <bool attribute>
constexpr std::array<bool, 256> specials = make_specials<attribute>();

template <bool attribute>
detail::Bytes16 special_mask(detail::Bytes16 v) {
    detail::Bytes16 m = equal16(v, '&') | equal16(v, '<') | equal16(v, '>');
    if constexpr (attribute) {
        m |= equal16(v, '"') | equal16(v, '\'');
    }
    return m;
}

// The first byte at or after i that needs a reference, or n. Sixteen bytes a step; a text of
// sixteen or more ends with its last sixteen, the bytes already seen masked off. Most texts
// are shorter and need nothing: two overlapping words tell at once, and only a text with a
// special in it is looked at byte by byte.
template <bool attribute>
inline std::size_t find_special(const char* data, std::size_t i, std::size_t n) {
    if (n >= 16) {
        for (; i + 16 <= n; i += 16) {
            const std::size_t k = first_flagged16(special_mask<attribute>(load16(data + i)));
            if (k < 16) {
                return i + k;
            }
        }
        if (i == n) {
            return n;
        }
        const std::size_t base = n - 16;
        return base + first_flagged16(special_mask<attribute>(load16(data + base)), i - base);
    }
    // Zero bytes never match, so the words of a short text need no masking.
    const std::size_t left = n - i;
    if (left >= 4) {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        if (left >= 8) {
            std::memcpy(&first, data + i, 8);
            std::memcpy(&last, data + n - 8, 8);
        } else {
            std::memcpy(&first, data + i, 4);
            std::memcpy(&last, data + n - 4, 4);
        }
        if (!any16(special_mask<attribute>(pair16(first, last)))) {
            return n;
        }
    }
    while (i < n && !specials<attribute>[static_cast<unsigned char>(data[i])]) {
        ++i;
    }
    return i;
}

// 0xFF in each byte of v that a destination cannot hold as it is: the bytes url_safe leaves
// out, which are controls, space, bytes past ASCII and these: " & ' < > [ \ ] ` { | }
detail::Bytes16 unsafe_mask(detail::Bytes16 v) {
    const auto in_range = [&v](unsigned char low, unsigned char count) {
        return reinterpret_cast<detail::Bytes16>(static_cast<detail::Bytes16>(v - low) < count);
    };
    return in_range(0x7F, 0xA2) | equal16(v, '"') | in_range('&', 2) | equal16(v, '<') |
           equal16(v, '>') | in_range('[', 3) | equal16(v, '`') | in_range('{', 3);
}

// The first byte at or after i that a destination cannot hold as it is, or n.
std::size_t find_unsafe(const char* data, std::size_t i, std::size_t n) {
    for (; i + 16 <= n; i += 16) {
        const std::size_t k = first_flagged16(unsafe_mask(load16(data + i)));
        if (k < 16) {
            return i + k;
        }
    }
    while (i < n && url_safe[static_cast<unsigned char>(data[i])]) {
        ++i;
    }
    return i;
}

// Escapes text from its first special, at i < n. Kept out of line: most texts need no
// escaping, and their call stays small without this.
template <bool attribute>
[[gnu::noinline]] void escape_from(std::string_view text, std::size_t i, std::string& out) {
    const std::size_t n = text.size();
    const char* const data = text.data();
    std::size_t run = 0;  // start of the bytes not yet copied
    for (; i < n; i = find_special<attribute>(data, i, n)) {
        out.append(data + run, i - run);
        switch (data[i]) {
            case '&':
                out.append("&amp;", 5);
                break;
            case '<':
                out.append("&lt;", 4);
                break;
            case '>':
                out.append("&gt;", 4);
                break;
            case '"':
                out.append("&quot;", 6);
                break;
            default:
                out.append("&#39;", 5);
                break;
        }
        run = ++i;
    }
    out.append(data + run, n - run);
}

template <bool attribute>
void escape_with(std::string_view text, std::string& out) {
    const std::size_t i = find_special<attribute>(text.data(), 0, text.size());
    if (i == text.size()) {
        out.append(text);  // the usual case: nothing to replace
    } else {
        escape_from<attribute>(text, i, out);
    }
}

}  // namespace

void escape_text(std::string_view text, std::string& out) {
    escape_with<false>(text, out);
}

void escape_attribute(std::string_view text, std::string& out) {
    escape_with<true>(text, out);
}

void escape_url(std::string_view url, std::string& out) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const std::size_t n = url.size();
    std::size_t i = 0;
    while (i < n) {
        // Copy each run of bytes that stay as they are in one piece.
        const std::size_t from = i;
        i = find_unsafe(url.data(), i, n);
        out.append(url.data() + from, i - from);
        if (i == n) {
            break;
        }
        const auto c = static_cast<unsigned char>(url[i++]);
        if (c == '&') {
            out.append("&amp;", 5);
        } else if (c == '\'') {
            out.append("&#x27;", 6);
        } else {
            const char code[] = {'%', hex[c >> 4], hex[c & 15]};
            out.append(code, sizeof code);
        }
    }
}

}  // namespace render

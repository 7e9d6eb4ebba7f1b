#include "render/escape.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace render {
namespace {

// Bytes that need work in body text and in attributes; the rest is copied in runs.
constexpr std::array<bool, 256> make_table(bool attribute) {
    std::array<bool, 256> t{};
    t['&'] = t['<'] = t['>'] = true;
    if (attribute) {
        t['"'] = t['\''] = true;
    }
    return t;
}
constexpr std::array<bool, 256> text_special = make_table(false);
constexpr std::array<bool, 256> attribute_special = make_table(true);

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

// Nonzero when some byte of w equals c.
constexpr std::uint64_t has_byte(std::uint64_t w, unsigned char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & (ones * 0x80);
}

void escape_with(std::string_view text, std::string& out, const std::array<bool, 256>& special,
                 bool attribute) {
    const std::size_t n = text.size();
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < n) {
        // Skip eight plain bytes at a time: most text needs no escaping at all.
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, 8);
            std::uint64_t hit = has_byte(w, '&') | has_byte(w, '<') | has_byte(w, '>');
            if (attribute) {
                hit |= has_byte(w, '"') | has_byte(w, '\'');
            }
            if (hit == 0) {
                i += 8;
                continue;
            }
        }
        std::size_t stop = std::min(n, i + 8);
        for (; i < stop; ++i) {
            auto c = static_cast<unsigned char>(text[i]);
            if (!special[c]) {
                continue;
            }
            out.append(text.data() + run, i - run);
            run = i + 1;
            switch (c) {
                case '&':
                    out.append("&amp;");
                    break;
                case '<':
                    out.append("&lt;");
                    break;
                case '>':
                    out.append("&gt;");
                    break;
                case '"':
                    out.append("&quot;");
                    break;
                default:
                    out.append("&#39;");
                    break;
            }
        }
    }
    out.append(text.data() + run, n - run);
}

}  // namespace

void escape_text(std::string_view text, std::string& out) {
    escape_with(text, out, text_special, false);
}

void escape_attribute(std::string_view text, std::string& out) {
    escape_with(text, out, attribute_special, true);
}

void escape_url(std::string_view url, std::string& out) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (url_safe[c]) {
            out.push_back(ch);
        } else if (c == '&') {
            out.append("&amp;");
        } else if (c == '\'') {
            out.append("&#x27;");
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
}

}  // namespace render

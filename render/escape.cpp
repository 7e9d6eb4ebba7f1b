#include "render/escape.h"

#include <algorithm>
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

// Nonzero when some byte of w equals c.
constexpr std::uint64_t has_byte(std::uint64_t w, unsigned char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & (ones * 0x80);
}

void escape_with(std::string_view text, std::string& out, bool attribute) {
    const std::size_t n = text.size();
    const char* const data = text.data();
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    while (i < n) {
        {
            // Eight bytes per step: most text needs no escaping at all. A short tail is read
            // into a zeroed word, and zero bytes never match.
            std::uint64_t w = 0;
            const std::size_t step = std::min<std::size_t>(8, n - i);
            std::memcpy(&w, data + i, step);
            std::uint64_t hit = has_byte(w, '&') | has_byte(w, '<') | has_byte(w, '>');
            if (attribute) {
                hit |= has_byte(w, '"') | has_byte(w, '\'');
            }
            if (hit == 0) {
                i += step;
                continue;
            }
            // The lowest flagged byte is always a true match (a false flag needs a true one
            // below it), so everything before it is plain.
            i += static_cast<std::size_t>(std::countr_zero(hit)) / 8;
        }
        out.append(data + run, i - run);
        switch (data[i]) {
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
        run = ++i;
    }
    out.append(data + run, n - run);
}

}  // namespace

void escape_text(std::string_view text, std::string& out) {
    escape_with(text, out, false);
}

void escape_attribute(std::string_view text, std::string& out) {
    escape_with(text, out, true);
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

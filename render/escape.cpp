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

using detail::has_byte;

void escape_with(std::string_view text, std::string& out, bool attribute) {
    const std::size_t n = text.size();
    const char* const data = text.data();
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes per step: most text needs no escaping at all. The last few bytes of a
        // text of eight or more are read as the final eight, shifted so the ones already seen
        // drop out; zero bytes never match.
        std::uint64_t w = 0;
        std::size_t step = 8;
        if (n - i >= 8) {
            std::memcpy(&w, data + i, 8);
        } else if (n >= 8) {
            step = n - i;
            std::memcpy(&w, data + n - 8, 8);
            w >>= 8 * (8 - step);
        } else {
            step = n - i;
            for (std::size_t k = 0; k < step; ++k) {
                w |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i + k])) << (8 * k);
            }
        }
        std::uint64_t hit = has_byte(w, '&') | has_byte(w, '<') | has_byte(w, '>');
        if (attribute) {
            hit |= has_byte(w, '"') | has_byte(w, '\'');
        }
        if (hit == 0) {
            i += step;
            continue;
        }
        // The lowest flagged byte is always a true match (a false flag needs a true one below
        // it), so everything before it is plain.
        i += static_cast<std::size_t>(std::countr_zero(hit)) / 8;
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
    const std::size_t n = url.size();
    std::size_t i = 0;
    while (i < n) {
        // Copy each run of bytes that stay as they are in one piece.
        const std::size_t from = i;
        while (i < n && url_safe[static_cast<unsigned char>(url[i])]) {
            ++i;
        }
        out.append(url.data() + from, i - from);
        if (i == n) {
            break;
        }
        const auto c = static_cast<unsigned char>(url[i++]);
        if (c == '&') {
            out.append("&amp;");
        } else if (c == '\'') {
            out.append("&#x27;");
        } else {
            const char code[] = {'%', hex[c >> 4], hex[c & 15]};
            out.append(code, sizeof code);
        }
    }
}

}  // namespace render

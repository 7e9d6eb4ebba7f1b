#pragma once
// UTF-8 <-> UTF-16 for the Windows calls, which take and give wide strings. Platform-free, so
// the rules (what becomes U+FFFD, what makes a strict conversion fail) are tested everywhere.

#include <optional>
#include <string>
#include <string_view>

namespace common {

namespace detail {

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD, or fails the whole conversion when
// `strict` is set.
inline std::optional<std::string> from_utf16(std::u16string_view in, bool strict) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t u = in[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
            in[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (strict) {
                return std::nullopt;
            }
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

}  // namespace detail

// UTF-8 to UTF-16. Each byte that does not start a well-formed sequence becomes U+FFFD.
inline std::u16string utf8_to_utf16(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        std::size_t length = b0 < 0x80                  ? 1
                             : b0 >= 0xC2 && b0 <= 0xDF ? 2
                             : b0 >= 0xE0 && b0 <= 0xEF ? 3
                             : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                        : 0;
        char32_t c = length == 1   ? b0
                     : length == 2 ? b0 & 0x1F
                     : length == 3 ? b0 & 0x0F
                                   : b0 & 0x07;
        bool ok = length != 0 && i + length <= in.size();
        for (std::size_t j = 1; ok && j < length; ++j) {
            const auto b = static_cast<unsigned char>(in[i + j]);
            ok = (b & 0xC0) == 0x80;
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not well-formed.
        ok = ok && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
             !(c >= 0xD800 && c <= 0xDFFF);
        if (!ok) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

// UTF-16 to UTF-8, each unpaired surrogate replaced by U+FFFD.
inline std::string utf16_to_utf8_lossy(std::u16string_view in) {
    return *detail::from_utf16(in, false);
}

// UTF-16 to UTF-8; nullopt when the text holds an unpaired surrogate.
inline std::optional<std::string> utf16_to_utf8_strict(std::u16string_view in) {
    return detail::from_utf16(in, true);
}

}  // namespace common

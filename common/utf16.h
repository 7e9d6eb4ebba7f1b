#pragma once
// UTF-8 <-> UTF-16 for the Windows calls, which take and give wide strings. Platform-free, so
// the rules (what becomes U+FFFD, what makes a strict conversion fail) are tested everywhere.

#include "common/utf8.h"

#include <optional>
#include <string>
#include <string_view>

namespace common {

namespace detail {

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
        const char32_t c = decode_utf8(in, i);
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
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

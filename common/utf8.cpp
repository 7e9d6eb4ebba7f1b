#include "common/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace common {

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr std::string_view replacement_utf8 = "\xEF\xBF\xBD";

// The number of bytes of a sequence with this lead byte, and the range its second byte must
// lie in (the table of well-formed byte sequences); 0 bytes for a byte that leads nothing.
struct Lead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

Lead lead_of(unsigned char b0) {
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // Overlong forms below U+0800; surrogates.
        return {3, static_cast<unsigned char>(b0 == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(b0 == 0xED ? 0x9F : 0xBF)};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // Overlong forms below U+10000; values past U+10FFFF.
        return {4, static_cast<unsigned char>(b0 == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(b0 == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0};
}

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// How many bytes at text[i] belong to one ill-formed sequence: the lead byte and the
// continuation bytes that were still acceptable for it.
std::size_t ill_formed_length(std::string_view text, std::size_t i) {
    const Lead lead = lead_of(static_cast<unsigned char>(text[i]));
    std::size_t k = 1;
    if (lead.length == 0) {
        return k;
    }
    if (i + k < text.size()) {
        const auto b1 = static_cast<unsigned char>(text[i + k]);
        if (b1 < lead.low || b1 > lead.high) {
            return k;
        }
        ++k;
    }
    while (k < lead.length && i + k < text.size() &&
           is_continuation(static_cast<unsigned char>(text[i + k]))) {
        ++k;
    }
    return k;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        return 1;
    }
    const Lead lead = lead_of(b0);
    if (lead.length == 0 || text.size() - i < lead.length) {
        return 0;
    }
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if (b1 < lead.low || b1 > lead.high) {
        return 0;
    }
    for (std::size_t k = 2; k < lead.length; ++k) {
        if (!is_continuation(static_cast<unsigned char>(text[i + k]))) {
            return 0;
        }
    }
    return lead.length;
}

char32_t decode_utf8(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const std::size_t n = utf8_sequence_length(text, i);
    if (n == 0) {
        ++i;
        return replacement;
    }
    char32_t c = b0 & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += n;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = replacement;
    }
    if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

bool is_valid_utf8(std::string_view text) {
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    const char* const data = text.data();
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        // Most text is ASCII: skip sixteen bytes at a time while none has the high bit set,
        // then go straight to the first byte that has it.
        while (size - i >= 16) {
            std::uint64_t words[2];
            std::memcpy(words, data + i, 16);
            if ((words[0] | words[1]) & high) {
                break;
            }
            i += 16;
        }
        if (i == size) {
            break;  // the text ended on a block of sixteen
        }
        if (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            if ((word & high) == 0) {
                i += 8;
                continue;
            }
            i += static_cast<std::size_t>(std::countr_zero(word & high)) / 8;
        } else if (static_cast<unsigned char>(data[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = utf8_sequence_length(text, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string replace_invalid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        if (const std::size_t n = utf8_sequence_length(text, i)) {
            i += n;
            continue;
        }
        out.append(text.substr(run, i - run));
        out.append(replacement_utf8);
        i += ill_formed_length(text, i);
        run = i;
    }
    out.append(text.substr(run));
    return out;
}

}  // namespace common

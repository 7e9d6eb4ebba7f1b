#include "document/word_count.h"

#include <array>
#include <bit>

namespace document {

namespace {

// Word: counts; Separator: White_Space or one of the eleven; Backtick: may start "```";
// Lead: the first byte of a multi-byte White_Space character, or of a word character.
enum class Byte : unsigned char { Word, Separator, Backtick, Lead };

constexpr std::array<Byte, 256> byte_classes = [] {
    std::array<Byte, 256> t{};
    for (unsigned char b : {'\t', '\n', '\v', '\f', '\r', ' '}) {
        t[b] = Byte::Separator;
    }
    for (unsigned char b : {'!', '#', '(', ')', '*', '+', '-', '>', '[', ']'}) {
        t[b] = Byte::Separator;
    }
    t['`'] = Byte::Backtick;
    for (unsigned char b : {0xC2, 0xE1, 0xE2, 0xE3}) {
        t[b] = Byte::Lead;
    }
    return t;
}();

// The classes as bits of a block of eight bytes, one table for each place k in the block: bit
// k for a word byte, bit 8 + k for a byte that needs a closer look (Backtick, Lead), none for a
// separator. A block's bits are the eight entries or-ed together.
constexpr std::array<std::array<std::uint16_t, 256>, 8> block_bits = [] {
    std::array<std::array<std::uint16_t, 256>, 8> t{};
    for (std::size_t k = 0; k < 8; ++k) {
        for (std::size_t b = 0; b < 256; ++b) {
            switch (byte_classes[b]) {
                case Byte::Word:
                    t[k][b] = static_cast<std::uint16_t>(1u << k);
                    break;
                case Byte::Separator:
                    break;
                default:
                    t[k][b] = static_cast<std::uint16_t>(1u << (8 + k));
                    break;
            }
        }
    }
    return t;
}();

// The set bits of each byte value.
constexpr std::array<std::uint8_t, 256> bit_counts = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t b = 0; b < 256; ++b) {
        t[b] = static_cast<std::uint8_t>(std::popcount(b));
    }
    return t;
}();

// Length of the White_Space character at p (U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000), or 0. Every other non-ASCII character is part of a word,
// and so is each byte of it: a run of them is still one run.
std::size_t white_space_length(const unsigned char* p, const unsigned char* end) {
    const std::size_t left = static_cast<std::size_t>(end - p);
    if (p[0] == 0xC2) {
        return left >= 2 && (p[1] == 0x85 || p[1] == 0xA0) ? 2 : 0;
    }
    if (left < 3) {
        return 0;
    }
    const unsigned char b1 = p[1], b2 = p[2];
    switch (p[0]) {
        case 0xE1:
            return b1 == 0x9A && b2 == 0x80 ? 3 : 0;
        case 0xE2:
            if (b1 == 0x80) {
                return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
            }
            return b1 == 0x81 && b2 == 0x9F ? 3 : 0;
        default:  // 0xE3
            return b1 == 0x80 && b2 == 0x80 ? 3 : 0;
    }
}

}  // namespace

std::uint64_t count_source_words(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const begin = p;
    const auto* const end = p + text.size();
    std::uint64_t count = 0;
    // A dropped stretch joins its two sides, so a word running up to a fence and one starting
    // right after the closing fence are one word: in_word is left alone across it.
    std::uint64_t in_word = 0;
    // Backtick and Lead bytes; false when an unpaired fence drops the rest.
    const auto step_special = [&]() {
        if (*p == '`') {
            if (end - p >= 3 && p[1] == '`' && p[2] == '`') {
                // Drop everything up to the next occurrence; an unpaired one drops the rest.
                const std::size_t from = static_cast<std::size_t>(p - begin) + 3;
                const std::size_t close = text.find("```", from);
                if (close == std::string_view::npos) {
                    return false;
                }
                p = begin + close + 3;
            } else {
                in_word = 0;
                ++p;
            }
        } else if (const std::size_t n = white_space_length(p, end)) {
            in_word = 0;
            p += n;
        } else {
            count += in_word ^ 1;
            in_word = 1;
            ++p;
        }
        return true;
    };
    // Eight bytes at a time: a word starts at each word byte whose lower neighbour (or the
    // state before the block) is none, up to the first byte that needs a closer look.
    while (end - p >= 8) {
        unsigned bits = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            bits |= block_bits[k][p[k]];
        }
        const unsigned special = bits >> 8;
        const int plain = special == 0 ? 8 : std::countr_zero(special);
        if (plain > 0) {
            const unsigned words = bits & ((1u << plain) - 1);
            const unsigned starts = words & ~((words << 1) | static_cast<unsigned>(in_word));
            count += bit_counts[starts & 0xFF];
            in_word = (words >> (plain - 1)) & 1;
            p += plain;
        }
        if (plain < 8 && !step_special()) {
            return count;
        }
    }
    while (p < end) {
        const Byte kind = byte_classes[*p];
        if (kind == Byte::Word) {
            count += in_word ^ 1;
            in_word = 1;
            ++p;
        } else if (kind == Byte::Separator) {
            in_word = 0;
            ++p;
        } else if (!step_special()) {
            return count;
        }
    }
    return count;
}

}  // namespace document

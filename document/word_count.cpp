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

// The same classes as lanes of an eight-byte block: 0x01 for a word byte, 0x80 for a byte that
// needs a closer look (Backtick, Lead), 0 for a separator.
constexpr std::array<std::uint8_t, 256> lane_flags = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t b = 0; b < 256; ++b) {
        switch (byte_classes[b]) {
            case Byte::Word:
                t[b] = 0x01;
                break;
            case Byte::Separator:
                break;
            default:
                t[b] = 0x80;
                break;
        }
    }
    return t;
}();

constexpr std::uint64_t ones = 0x0101010101010101ULL;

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
    // Eight bytes at a time: a word starts at each word lane whose lower neighbour (or the
    // state before the block) is none, up to the first lane that needs a closer look.
    while (end - p >= 8) {
        std::uint64_t lanes = 0;
        for (int k = 0; k < 8; ++k) {
            lanes |= std::uint64_t{lane_flags[p[k]]} << (8 * k);
        }
        const std::uint64_t special = lanes & (ones * 0x80);
        const int plain = special == 0 ? 8 : std::countr_zero(special) / 8;
        if (plain > 0) {
            const std::uint64_t keep =
                plain == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * plain)) - 1;
            const std::uint64_t words = lanes & keep & ones;
            const std::uint64_t starts = words & ~((words << 8) | in_word);
            count += (starts * ones) >> 56;  // at most one per lane, so the sum fits a lane
            in_word = (words >> (8 * (plain - 1))) & 1;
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

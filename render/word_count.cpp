#include "render/word_count.h"

#include "render/unicode.h"
#include "render/utf8.h"

#include <array>

namespace render {

namespace {

enum class Byte : unsigned char { Word, Separator, Backtick, NonAscii };

constexpr std::array<Byte, 256> byte_classes = [] {
    std::array<Byte, 256> t{};
    for (int b = 0x80; b < 0x100; ++b) {
        t[b] = Byte::NonAscii;
    }
    for (unsigned char b : {'\t', '\n', '\v', '\f', '\r', ' '}) {
        t[b] = Byte::Separator;
    }
    for (unsigned char b : {'!', '#', '(', ')', '*', '+', '-', '>', '[', ']'}) {
        t[b] = Byte::Separator;
    }
    t['`'] = Byte::Backtick;
    return t;
}();

}  // namespace

std::uint64_t count_source_words(std::string_view text) {
    std::uint64_t count = 0;
    // A dropped stretch joins its two sides, so a word running up to a fence and one starting
    // right after the closing fence are one word: in_word is left alone while dropping.
    bool in_word = false;
    bool dropping = false;
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        const auto b = static_cast<unsigned char>(text[i]);
        const Byte kind = byte_classes[b];
        if (kind == Byte::Backtick && size - i >= 3 && text[i + 1] == '`' && text[i + 2] == '`') {
            dropping = !dropping;
            i += 3;
            continue;
        }
        if (dropping) {
            ++i;
            continue;
        }
        bool word_char;
        if (kind == Byte::NonAscii) {
            word_char = !unicode::is_white_space(utf8::decode(text, i));
        } else {
            word_char = kind == Byte::Word;
            ++i;
        }
        if (word_char && !in_word) {
            ++count;
        }
        in_word = word_char;
    }
    return count;
}

}  // namespace render

#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

TEST(Utf8, DecodeTakesWellFormedSequencesAndReplacesEachBadByte) {
    struct Case {
        std::string_view name, bytes;
        char32_t code_point;
        std::size_t advance;
    };
    const Case cases[] = {
        {"ascii", "a", U'a', 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"highest", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"overlong two-byte", "\xC0\x80", 0xFFFD, 1},
        {"overlong three-byte", "\xE0\x80\x80", 0xFFFD, 1},
        {"overlong four-byte", "\xF0\x80\x80\x80", 0xFFFD, 1},
        {"surrogate", "\xED\xA0\x80", 0xFFFD, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1},
        {"lead byte F5", "\xF5\x80\x80\x80", 0xFFFD, 1},
        {"stray continuation", "\x80", 0xFFFD, 1},
        {"truncated at end", "\xE2\x82", 0xFFFD, 1},
        {"truncated before ascii", "\xE2\x82x", 0xFFFD, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t i = 0;
        EXPECT_EQ(common::decode_utf8(c.bytes, i), c.code_point);
        EXPECT_EQ(i, c.advance);
        EXPECT_EQ(common::is_valid_utf8(c.bytes), c.code_point != 0xFFFD);
    }
}

TEST(Utf8, EveryScalarValueRoundTrips) {
    std::string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c == 0xD800) {
            c = 0xE000;
        }
        std::string one;
        common::append_utf8(one, c);
        std::size_t i = 0;
        ASSERT_EQ(common::decode_utf8(one, i), c) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(i, one.size());
        all += one;
    }
    EXPECT_TRUE(common::is_valid_utf8(all));
}

TEST(Utf8, AppendReplacesSurrogatesAndOutOfRange) {
    std::string out;
    common::append_utf8(out, 0xD800);
    common::append_utf8(out, 0x110000);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, ValidationFindsABadByteAnywhereInLongAsciiText) {
    const std::string ascii(40, 'a');
    EXPECT_TRUE(common::is_valid_utf8(ascii));
    for (std::size_t at = 0; at < ascii.size(); ++at) {
        for (std::string_view bad : {"\xFF"sv, "\xC3"sv, "\xED\xBF\xBF"sv}) {
            std::string s = ascii;
            s.replace(at, 1, bad);
            EXPECT_FALSE(common::is_valid_utf8(s)) << "at " << at;
        }
    }
}

// A text that ends on a block of sixteen ASCII bytes, after non-ASCII or not, is read up to
// its end and no further: held in a buffer of its exact size, a read past it is an overflow.
TEST(Utf8, ValidationStopsAtTheEndOfSixteenByteBlocks) {
    for (std::string_view text : {"0123456789abcdef"sv, "0123456789abcdef0123456789abcdef"sv,
                                  "\xC3\xA9\xC3\xA9"
                                  "0123456789abcdef"sv}) {
        const std::vector<char> exact(text.begin(), text.end());
        EXPECT_TRUE(common::is_valid_utf8(std::string_view(exact.data(), exact.size()))) << text;
    }
}

// Each ill-formed sequence becomes one U+FFFD: a lead byte with the continuation bytes that
// could still have completed it is one sequence, a byte that leads nothing is one of its own.
TEST(Utf8, ReplacementGivesOneReplacementCharacterPerIllFormedSequence) {
    const struct {
        std::string_view bytes, replaced;
    } cases[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"caf\xE9", "caf\xEF\xBF\xBD"},
        {"ok \xE2\x82", "ok \xEF\xBF\xBD"},
        {"\xE2\x82x\xF0\x9F\x98", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
        {"\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong: C0 leads nothing
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xFF\xFE#\0 \0"sv, "\xEF\xBF\xBD\xEF\xBF\xBD#\0 \0"sv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        const std::string replaced = common::replace_invalid_utf8(c.bytes);
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_TRUE(common::is_valid_utf8(replaced));
    }
}

}  // namespace

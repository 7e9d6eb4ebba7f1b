#include "common/utf16.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(Utf16, utf8_round_trips_and_bad_bytes_become_replacement) {
    struct Case {
        std::string_view name, utf8;
        std::u16string_view utf16;
    };
    const Case cases[] = {
        {"ascii", "C:\\a.md", u"C:\\a.md"},
        {"two and three byte letters", "Tài liệu €", u"Tài liệu €"},
        {"astral letter is a surrogate pair", "\xF0\x9F\x93\x84", u"\U0001F4C4"},
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(common::utf8_to_utf16(c.utf8), c.utf16);
    }
    EXPECT_EQ(common::utf16_to_utf8_lossy(u"Tài liệu \U0001F4C4"), "Tài liệu \xF0\x9F\x93\x84");
}

TEST(Utf16, unpaired_surrogates_fail_strict_and_become_replacement_when_lossy) {
    const std::u16string_view cases[] = {u"a\xD800", u"\xDC00z", u"\xDC00\xD800"};
    for (std::u16string_view text : cases) {
        EXPECT_EQ(common::utf16_to_utf8_strict(text), std::nullopt);
        EXPECT_NE(common::utf16_to_utf8_lossy(text).find("\xEF\xBF\xBD"), std::string::npos);
    }
    EXPECT_EQ(common::utf16_to_utf8_strict(u"ok \U0001F4C4"), "ok \xF0\x9F\x93\x84");
}

}  // namespace

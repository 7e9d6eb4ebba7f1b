#include "render/escape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Escape, ThreeRules) {
    using Escaper = void (*)(std::string_view, std::string&);
    struct EscapeCase {
        std::string_view name;
        Escaper escape;
        std::string_view in;
        std::string_view out;
    };
    const EscapeCase cases[] = {
        {"text", render::escape_text, "a&b<c>\"'", "a&amp;b&lt;c&gt;\"'"},
        {"text, specials past the first eight bytes", render::escape_text,
         "plain text run&then<more plain text>end",
         "plain text run&amp;then&lt;more plain text&gt;end"},
        {"attribute", render::escape_attribute, "a&b<c>\"'", "a&amp;b&lt;c&gt;&quot;&#39;"},
        {"attribute, quotes past the first eight bytes", render::escape_attribute,
         "0123456789\"0123456789'", "0123456789&quot;0123456789&#39;"},
        {"url", render::escape_url, "a b\"<>[\\]`{|}&'%41\xC3\xA9!#$()*+,-./:;=?@^_~",
         "a%20b%22%3C%3E%5B%5C%5D%60%7B%7C%7D&amp;&#x27;%41%C3%A9!#$()*+,-./:;=?@^_~"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "kept:";
        c.escape(c.in, out);
        EXPECT_EQ(out, "kept:" + std::string(c.out));
    }
}

// Text is checked several bytes at a time; each special must be found at every position within
// and across those words, next to bytes that are close to it but plain ('$', '=', '?', '%').
TEST(Escape, EverySpecialAtEveryOffset) {
    struct Rule {
        std::string_view name;
        void (*escape)(std::string_view, std::string&);
        std::string_view specials;
    };
    const Rule rules[] = {
        {"text", render::escape_text, "&<>"},
        {"attribute", render::escape_attribute, "&<>\"'"},
    };
    const auto entity = [](char c) -> std::string {
        switch (c) {
            case '&':
                return "&amp;";
            case '<':
                return "&lt;";
            case '>':
                return "&gt;";
            case '"':
                return "&quot;";
            case '\'':
                return "&#39;";
        }
        return std::string(1, c);
    };
    for (const Rule& rule : rules) {
        for (char special : std::string_view("&<>\"'")) {
            const bool escaped = rule.specials.find(special) != std::string_view::npos;
            for (std::size_t before = 0; before < 40; ++before) {
                for (std::size_t after : {0, 1, 7, 9, 15, 17}) {
                    const std::string pad_before(before, before % 2 ? '$' : '=');
                    const std::string pad_after(after, '?');
                    const std::string in = pad_before + special + "%" + special + pad_after;
                    const std::string e = escaped ? entity(special) : std::string(1, special);
                    std::string out = "kept";
                    rule.escape(in, out);
                    ASSERT_EQ(out, "kept" + pad_before + e + "%" + e + pad_after)
                        << rule.name << " '" << special << "' after " << before;
                }
            }
        }
    }
}

// Destinations are checked sixteen bytes at a time and short ones byte by byte: every byte
// value, at every position within and across those steps, is escaped as it is alone.
TEST(Escape, UrlEveryByteAtEveryOffset) {
    for (int b = 0; b < 256; ++b) {
        const std::string alone(1, static_cast<char>(b));
        std::string escaped;
        render::escape_url(alone, escaped);
        for (std::size_t before = 0; before < 34; ++before) {
            const std::string pad_before(before, 'a');
            const std::string pad_after(before % 3 == 0 ? 20 : 1, '~');
            std::string out;
            render::escape_url(pad_before + alone + pad_after, out);
            ASSERT_EQ(out, pad_before + escaped + pad_after) << "byte " << b << " after " << before;
        }
    }
}

TEST(Escape, UrlRunsBetweenEncodedBytes) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"", ""},
        {" leading and trailing ", "%20leading%20and%20trailing%20"},
        {"&'\"", "&amp;&#x27;%22"},
        {"/a%20b?q=1&r=\xC3\xA9#top", "/a%20b?q=1&amp;r=%C3%A9#top"},
        {"\x01\x7F\xFF", "%01%7F%FF"},
    };
    for (const Case& c : cases) {
        std::string out = "kept";
        render::escape_url(c.in, out);
        EXPECT_EQ(out, "kept" + std::string(c.out)) << c.in;
    }
}

}  // namespace

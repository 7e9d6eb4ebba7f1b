#include "app/document_parts.h"

#include "tests/oracle/document_value.h"
#include "tests/unit/app/no_desktop.h"
#include "tests/unit/scratch_folder.h"

#include "app/dispatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace app {
namespace {

using common::Json;

Json answer_of(const HostDispatcher& dispatcher, const Json& args) {
    const auto answer = dispatcher.call(args);
    EXPECT_TRUE(answer.has_value());
    return answer ? Json::parse(answer.value().text()) : Json();
}

// A large document's record comes in parts that join into exactly the record a whole answer
// holds; the kept rest is let go once read to its end, and a newer document replaces it.
TEST(DocumentParts, a_large_record_comes_in_parts_that_join_into_the_whole) {
    const ScratchFolder scratch;
    const std::string big = (scratch.path() / "big.md").string();
    const std::string small = (scratch.path() / "small.md").string();
    {
        std::ofstream out(big, std::ios::binary);
        // Escapes, two- to four-byte characters and tabs on every line, and a paragraph of more
        // than a part with no line break in it.
        for (int i = 0; i < 9000; ++i) {
            out << "## Section " << i
                << "\n\n\"Quoted\" \\ caf\xC3\xA9 \xE6\x96\x87 \xF0\x9F\x98\x80"
                << "\ttab `a<b` & more\x01 text in paragraph " << i << ".\n\n";
        }
        for (int i = 0; i < 120000; ++i) {
            out << "word\xC3\xA9\\\" ";
        }
        out << "\n\n# End\n";
    }
    std::ofstream(small, std::ios::binary) << "# Small\n\nText.\n";

    const HostDispatcher dispatcher(std::make_shared<NoDesktop>());
    const Json whole = oracle::load_document(big);
    const Json head = answer_of(dispatcher, {"readPath", big});
    ASSERT_TRUE(head.contains("htmlStream") && head.contains("htmlParts")) << head.dump();
    const Json stream = head["htmlStream"];
    const std::uint64_t parts = head["htmlParts"].get<std::uint64_t>();
    EXPECT_GE(parts, 3u);

    std::string html = head["html"].get<std::string>();
    for (std::uint64_t i = 1; i <= parts; ++i) {
        const Json part = answer_of(dispatcher, {"readDocumentPart", stream, i});
        ASSERT_TRUE(part.is_string()) << "part " << i;
        html += part.get<std::string>();
    }
    EXPECT_EQ(html, whole["html"].get<std::string>());
    Json rest = head;
    rest.erase("htmlStream");
    rest.erase("htmlParts");
    rest["html"] = html;
    EXPECT_EQ(rest, whole);
    // Read to its end, the document is let go.
    EXPECT_TRUE(answer_of(dispatcher, {"readDocumentPart", stream, 1}).is_null());

    // A newer large document replaces the one kept, and so does a small one, answered whole; a
    // read that fails leaves it.
    const Json again = answer_of(dispatcher, {"readPath", big});
    EXPECT_TRUE(answer_of(dispatcher, {"readPath", (scratch.path() / "missing.md").string()})
                    .contains("error"));
    EXPECT_TRUE(answer_of(dispatcher, {"readDocumentPart", again["htmlStream"], 2}).is_string());
    EXPECT_NE(again["htmlStream"], stream);
    EXPECT_TRUE(answer_of(dispatcher, {"readDocumentPart", stream, 1}).is_null());
    EXPECT_TRUE(answer_of(dispatcher, {"readDocumentPart", again["htmlStream"], 1}).is_string());
    EXPECT_EQ(answer_of(dispatcher, {"readPath", small}), oracle::load_document(small));
    EXPECT_TRUE(answer_of(dispatcher, {"readDocumentPart", again["htmlStream"], 3}).is_null());

    // Asking for what is not there is answered null.
    for (const Json& args : {Json{"readDocumentPart"}, Json{"readDocumentPart", "1", 1},
                             Json{"readDocumentPart", 1, -1}, Json{"readDocumentPart", 1, 0},
                             Json{"readDocumentPart", 1, 1.5}}) {
        EXPECT_TRUE(answer_of(dispatcher, args).is_null()) << args.dump();
    }
}

// A part never ends inside an escape or a character, and ends after a line where one is near.
TEST(DocumentParts, parts_end_between_whole_characters) {
    struct Case {
        std::string name;
        std::string text;
        std::size_t size;
        std::size_t end;
    };
    const Case cases[] = {
        {"after the next line break", "ab\\ncd\\nef", 3, 8},
        {"a line break right at the size", "ab\\ncd", 4, 4},
        {"not inside a \\u escape", "a\\u0001bc", 2, 7},
        {"not inside an escaped quote", "a\\\"bc", 2, 3},
        {"an escaped backslash before n is no line break", "a\\\\nbc", 2, 3},
        {"not inside a four-byte character",
         "a\xF0\x9F\x98\x80"
         "bc",
         2, 5},
        {"the rest when it fits", "abc", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json_part_end(c.text, 0, c.text.size(), c.size), c.end);
    }
}

}  // namespace
}  // namespace app

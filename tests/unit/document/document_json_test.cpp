#include "document/document_json.h"

#include "document/document.h"
#include "tests/oracle/document_value.h"
#include "tests/unit/document/temp_folder.h"

#include "common/json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// What the JSON library writes for the value, lenient on bad UTF-8: the text to match.
std::string dumped(const common::Json& value) {
    return value.dump(-1, ' ', false, common::Json::error_handler_t::replace);
}

TEST(JsonChars, MatchTheSerializerOnEveryKindOfByte) {
    std::string controls;
    for (int c = 0; c < 0x20; ++c) {
        controls.push_back(static_cast<char>(c));
    }
    const std::string_view cases[] = {
        "",
        "plain text that runs past one eight-byte word",
        controls,
        "\"quoted\" back\\slash /slash \x7F delete",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF",
        // Specials at every offset within and across the eight-byte words.
        "abcdefg\"hijklmn\\opqrstu\nvwxyzab\xC3\xA9"
        "cdefghi\x01",
        "12345678\xF0\x9F\x98\x80"
        "12345678\"",
        // Not UTF-8: lone continuation, truncated at the end, overlong, surrogate, too large,
        // a lead byte followed by ASCII.
        "a\x80"
        "b",
        "truncated \xE2\x82",
        "overlong \xC0\xAF and \xE0\x80\xAF",
        "surrogate \xED\xA0\x80 here",
        "too large \xF4\x90\x80\x80 and \xF5\x80",
        "lead \xC3 then ASCII, then \xE2\x82 and more text after it",
        "\xFF\xFE#\0 \0H\0i\0"sv,
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(std::string(text));
        const std::string quoted = dumped(std::string(text));
        std::string out = "kept";
        document::append_json_chars(text, out);
        EXPECT_EQ(out, "kept" + quoted.substr(1, quoted.size() - 2));
    }
}

// Whatever needs care, alone or several in one eight-byte block, at every offset of the blocks,
// a character running past a block's end, and a bad sequence anywhere.
TEST(JsonChars, MatchTheSerializerAtEveryOffset) {
    const std::string_view pieces[] = {
        "\"",           "\n\t\"\\",       "\x01\x1F\x7F",
        "\xC3\xA9",     "\xE6\x96\x87\"", "\xF0\x9F\x98\x80",
        "\"\xC3\xA9\n", "\x80",           "\xE2\x82",
        "\xED\xA0\x80",
    };
    for (std::size_t pad = 0; pad < 33; ++pad) {
        for (std::string_view piece : pieces) {
            const std::string text = std::string(pad, 'a') + std::string(piece) + "xyz" +
                                     std::string(piece) + std::string(9, 'b');
            SCOPED_TRACE(text);
            const std::string quoted = dumped(text);
            std::string out;
            document::append_json_chars(text, out);
            EXPECT_EQ(out, quoted.substr(1, quoted.size() - 2));
        }
    }
}

class DocumentJson : public document_test::TempFolder {};

// A document several pieces long, with multi-byte characters, quotes, backslashes and control
// characters falling on every side of the piece boundaries.
std::string long_document(std::size_t size = 300'000) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += "# Heading \xC3\xA9 " + std::to_string(i % 7) + "\n\n";
        text +=
            "Text with \"quotes\", a back\\\\slash, tab\there, \xF0\x9F\x98\x80 and "
            "Vi\xE1\xBB\x87t <b>html</b> &amp; *em* `code` [link](/a\"b)";
        text.append(static_cast<std::size_t>(i % 13), 'x');
        text += "\n\n";
    }
    // A heading longer than a piece: its anchor is written into it at its end.
    for (int i = 0; i < 9'000; ++i) {
        text += "heading\n";
    }
    text += "===\n\n";
    // One paragraph longer than a piece with no ASCII byte in it.
    for (int i = 0; i < 40'000; ++i) {
        text += "\xE6\x96\x87";
    }
    text += "\n";
    return text;
}

TEST_F(DocumentJson, TextEqualsTheDumpedRecord) {
    const std::string documents[] = {
        "",
        "# Hello\n\nWorld\n",
        "# Intro\n\n# Intro\n\n## \"Quoted\" \\ <i>tag</i> `code`\n\n```\nfenced\n```\n",
        "\xEF\xBB\xBF# Title\n\ntext\x01with a control character\r\n",
        long_document(),
    };
    const std::string names[] = {"plain.md", "back\\slash \"q\".md", "caf\xC3\xA9.md"};
    int n = 0;
    for (const std::string& text : documents) {
        const std::string path = write(names[n % 3], text);
        SCOPED_TRACE(n++);
        const document::DocumentJson record = document::load_document_json(path);
        const common::Json value = oracle::load_document(path);
        EXPECT_EQ(record.text, dumped(value));
        // Some of the names cannot exist on every system: then both say so.
        EXPECT_EQ(record.readable, value.contains("filePath"));
    }
}

TEST_F(DocumentJson, PiecesJoinToTheRecordAndFailuresSaySo) {
    // Large enough that the word count runs beside the parse.
    const std::string text = long_document(1'200'000);
    std::vector<std::string> pieces;
    const auto collect = [&pieces](std::string_view piece) { pieces.emplace_back(piece); };
    // A path that is not UTF-8 is written with replacements, as the serializer writes it.
    const std::string path = "odd\xFF name.md";
    EXPECT_TRUE(document::write_document_json(path, text, collect));
    EXPECT_GT(pieces.size(), 3u);
    std::string joined;
    for (const std::string& p : pieces) {
        joined += p;
    }
    EXPECT_EQ(joined, dumped(oracle::render_document(path, text)));

    // Running out of memory while a piece is written, beside the parse or not, says so.
    for (const std::string& written : {long_document(200'000), text}) {
        int calls = 0;
        EXPECT_FALSE(document::write_document_json(path, written, [&calls](std::string_view) {
            if (++calls == 3) {
                throw std::bad_alloc();
            }
        }));
        EXPECT_EQ(calls, 3);
    }

    const std::string_view unreadable[] = {"caf\xE9", "ok \xE2\x82", "\xFF\xFE#\0 \0"sv};
    for (std::string_view bad : unreadable) {
        std::string out;
        EXPECT_FALSE(document::write_document_json(
            "a.md", bad, [&out](std::string_view piece) { out += piece; }));
        EXPECT_EQ(out, R"({"error":"cannot read file","reason":"notUtf8"})");
    }
    fs::create_directories(dir_ / "folder.md");
    const struct {
        std::string path;
        document::ReadFailure failure;
        std::string_view text;
    } failures[] = {
        {(dir_ / "missing.md").string(), document::ReadFailure::NotFound,
         R"({"error":"cannot read file","reason":"notFound"})"},
        {(dir_ / "folder.md").string(), document::ReadFailure::Folder,
         R"({"error":"cannot read file","reason":"folder"})"},
        {write("latin1.md", "caf\xE9"), document::ReadFailure::NotUtf8,
         R"({"error":"cannot read file","reason":"notUtf8"})"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.path);
        const document::DocumentJson record = document::load_document_json(f.path);
        EXPECT_EQ(record.text, f.text);
        EXPECT_FALSE(record.readable);
        EXPECT_EQ(record.failure, f.failure);
        EXPECT_EQ(record.text, dumped(oracle::load_document(f.path)));
    }
}

}  // namespace

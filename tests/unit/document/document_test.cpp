#include "document/document.h"

#include "tests/oracle/document_value.h"
#include "tests/oracle/heading_anchors.h"
#include "tests/unit/document/temp_folder.h"

#include "render/markdown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

class Document : public document_test::TempFolder {};

TEST_F(Document, ReadableFileGivesTheWholeRecordInByteOrder) {
    // A backslash in the name (a folder separator on Windows) is doubled by JSON escaping.
    fs::create_directories(dir_ / "back");
    const std::string path = write("back\\slash.md", "# Hello\n\nWorld\n");
    std::string escaped;
    for (char c : path) {
        escaped += c == '\\' ? "\\\\" : std::string(1, c);
    }
    EXPECT_EQ(oracle::load_document(path).dump(),
              R"({"filePath":")" + escaped +
                  R"(","html":"<h1 id=\"hello\">Hello</h1>\n<p>World</p>\n",)"
                  R"("toc":[{"id":"hello","level":1,"text":"Hello"}],"wordCount":2})");
}

TEST_F(Document, EmptyFileAndByteOrderMarkAreDocuments) {
    EXPECT_EQ(oracle::load_document(write("empty.md", "")).dump(),
              R"({"filePath":)" + common::Json((dir_ / "empty.md").string()).dump() +
                  R"(,"html":"","toc":[],"wordCount":0})");

    // The renderer skips the mark, so the heading stays a heading with its entry; the word count
    // reads the text as it is, where the mark is a word of its own.
    const std::string bom = write("bom.md", "\xEF\xBB\xBF# Title\n");
    EXPECT_EQ(
        oracle::load_document(bom).dump(),
        R"({"filePath":)" + common::Json(bom).dump() +
            R"(,"html":"<h1 id=\"title\">Title</h1>\n","toc":[{"id":"title","level":1,"text":"Title"}],)"
            R"("wordCount":2})");
}

TEST_F(Document, EveryReadFailureNamesItsReason) {
    fs::create_directories(dir_ / "folder.md");
    const std::string not_utf8 = R"({"error":"cannot read file","reason":"notUtf8"})";
    const std::string not_found = R"({"error":"cannot read file","reason":"notFound"})";
    const struct {
        std::string path;
        std::string record;
    } cases[] = {
        {write("latin1.md", "caf\xE9"), not_utf8},
        {write("utf16.md", "\xFF\xFE#\0 \0H\0i\0"sv), not_utf8},
        {write("surrogate.md", "a\xED\xA0\x80"), not_utf8},
        {write("truncated.md", "ok \xE2\x82"), not_utf8},
        {(dir_ / "missing.md").string(), not_found},
        {(dir_ / "missing" / "a.md").string(), not_found},
        {"", not_found},
        {(dir_ / "folder.md").string(), R"({"error":"cannot read file","reason":"folder"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(oracle::load_document(c.path).dump(), c.record);
    }
}

TEST_F(Document, PathIsEchoedAsGivenAndEachCallReadsAfresh) {
    write("a.md", "one");
    const std::string odd = (dir_ / "." / "sub" / ".." / "a.md").string();
    fs::create_directories(dir_ / "sub");
    EXPECT_EQ(oracle::load_document(odd).at("filePath"), odd);
    EXPECT_EQ(oracle::load_document(odd).at("wordCount"), 1);
    write("a.md", "one two three");
    EXPECT_EQ(oracle::load_document(odd).at("wordCount"), 3);

    const fs::path here = fs::current_path();
    fs::current_path(dir_);
    EXPECT_EQ(oracle::load_document("a.md").at("filePath"), "a.md");
    EXPECT_EQ(oracle::load_document("sub/../a.md").at("html"), "<p>one two three</p>\n");
    fs::current_path(here);
}

// Each contents entry's id sits on its own heading, so nothing downstream counts headings: an
// empty heading or one written as raw HTML takes no id and shifts none.
TEST(RenderMarkdown, EachHeadingCarriesItsContentsId) {
    const struct {
        std::string_view markdown, html;
    } cases[] = {
        {"# A\n\n#\n\n# A\n", "<h1 id=\"a\">A</h1>\n<h1></h1>\n<h1 id=\"a-2\">A</h1>\n"},
        {"<h1 align=\"center\">Logo</h1>\n\n## Install\n",
         "<h1 align=\"center\">Logo</h1>\n<h2 id=\"install\">Install</h2>\n"},
        {"Two\nlines\n===\n", "<h1 id=\"two-lines\">Two\nlines</h1>\n"},
        {"> - ## In *a* list\n",
         "<blockquote>\n<ul>\n<li>\n<h2 id=\"in-a-list\">In <em>a</em> list</h2>\n</li>\n</ul>\n"
         "</blockquote>\n"},
        // An id of its own stays the element's id, so links written to it work; the page
        // finds the contents entry's heading by data-toc-id.
        {"# Title {#custom .wide}\n",
         "<h1 id=\"custom\" data-toc-id=\"title\" class=\"wide\">Title</h1>\n"},
        {"# Same {#same}\n", "<h1 id=\"same\">Same</h1>\n"},
        {"# Only class {.c}\n", "<h1 id=\"only-class\" class=\"c\">Only class</h1>\n"},
        {"# \xC2\xA0 {#blank}\n", "<h1 id=\"blank\">\xC2\xA0</h1>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(document::render_markdown(c.markdown).html, c.html);
    }
}

TEST(RenderMarkdown, OneParseEqualsTwoIndependentPasses) {
    const std::string_view documents[] = {
        "",
        "# Intro\n\ntext *em* `code`\n\n# Intro\n\n> ## Quoted [link](x) <b>b</b>\n",
        "---\ntitle: x\n---\n# Hi {#id .c k=v}\n\n- [x] done\n- ## item heading\n",
        "a[^n] and $x<1$\n\n[^n]: # note heading\n\n| a | b |\n|:--|--:|\n| 1 | 2 |\n",
        "Setext\n===\n\n> [!NOTE]\n> # alert heading\n\nterm\n: definition\n\n[[Wiki|text]]\n",
        "```\n# not a heading\n```\n\n<h1>raw</h1>\n\n#\n\n# \xC2\xA0\n\n###### six ######\n",
        // A footnote definition carries its label as an id, here the same as its heading's.
        "[^x]:# x",
        // An id of its own equal to the anchor: none is written, before an untitled heading
        // with that id and after one, beside an attribute that starts as data-toc-id does.
        "## S {.a #s}\n\n# {#t}\n\n# T\n\n# {#u}\n\n# U {#u}\n\n# V {#w data-x=1}\n",
    };
    for (std::string_view text : documents) {
        SCOPED_TRACE(text);
        const document::RenderedMarkdown one = document::render_markdown(text);
        const std::string plain = render::markdown_to_html(text, render::Options::reader());
        EXPECT_EQ(oracle::without_anchors(one.html, one.toc, plain), plain);
        EXPECT_EQ(one.toc, document::build_toc(text));
    }
}

}  // namespace

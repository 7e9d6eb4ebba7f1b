#include "render/document.h"

#include "tests/unit/render/temp_folder.h"

#include "render/markdown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

class Document : public render_test::TempFolder {};

const std::string read_failure = R"({"error":"cannot read file"})";

TEST_F(Document, ReadableFileGivesTheWholeRecordInByteOrder) {
    // A backslash in the name (a folder separator on Windows) is doubled by JSON escaping.
    fs::create_directories(dir_ / "back");
    const std::string path = write("back\\slash.md", "# Hello\n\nWorld\n");
    std::string escaped;
    for (char c : path) {
        escaped += c == '\\' ? "\\\\" : std::string(1, c);
    }
    EXPECT_EQ(render::load_document(path).dump(),
              R"({"filePath":")" + escaped +
                  R"(","html":"<h1>Hello</h1>\n<p>World</p>\n",)"
                  R"("toc":[{"id":"hello","level":1,"text":"Hello"}],"wordCount":2})");
}

TEST_F(Document, EmptyFileAndByteOrderMarkAreDocuments) {
    EXPECT_EQ(render::load_document(write("empty.md", "")).dump(),
              R"({"filePath":)" + common::Json((dir_ / "empty.md").string()).dump() +
                  R"(,"html":"","toc":[],"wordCount":0})");

    // The renderer skips the mark, so the heading stays a heading with its entry; the word count
    // reads the text as it is, where the mark is a word of its own.
    const std::string bom = write("bom.md", "\xEF\xBB\xBF# Title\n");
    EXPECT_EQ(render::load_document(bom).dump(),
              R"({"filePath":)" + common::Json(bom).dump() +
                  R"(,"html":"<h1>Title</h1>\n","toc":[{"id":"title","level":1,"text":"Title"}],)"
                  R"("wordCount":2})");
}

TEST_F(Document, EveryReadFailureGivesTheSameObject) {
    fs::create_directories(dir_ / "folder.md");
    const std::string paths[] = {
        write("latin1.md", "caf\xE9"),
        write("utf16.md", "\xFF\xFE#\0 \0H\0i\0"sv),
        write("surrogate.md", "a\xED\xA0\x80"),
        write("truncated.md", "ok \xE2\x82"),
        (dir_ / "missing.md").string(),
        (dir_ / "folder.md").string(),
        "",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(render::load_document(path).dump(), read_failure);
    }
}

TEST_F(Document, PathIsEchoedAsGivenAndEachCallReadsAfresh) {
    write("a.md", "one");
    const std::string odd = (dir_ / "." / "sub" / ".." / "a.md").string();
    fs::create_directories(dir_ / "sub");
    EXPECT_EQ(render::load_document(odd).at("filePath"), odd);
    EXPECT_EQ(render::load_document(odd).at("wordCount"), 1);
    write("a.md", "one two three");
    EXPECT_EQ(render::load_document(odd).at("wordCount"), 3);

    const fs::path here = fs::current_path();
    fs::current_path(dir_);
    EXPECT_EQ(render::load_document("a.md").at("filePath"), "a.md");
    EXPECT_EQ(render::load_document("sub/../a.md").at("html"), "<p>one two three</p>\n");
    fs::current_path(here);
}

TEST(RenderMarkdown, OneParseEqualsTwoIndependentPasses) {
    const std::string_view documents[] = {
        "",
        "# Intro\n\ntext *em* `code`\n\n# Intro\n\n> ## Quoted [link](x) <b>b</b>\n",
        "---\ntitle: x\n---\n# Hi {#id .c k=v}\n\n- [x] done\n- ## item heading\n",
        "a[^n] and $x<1$\n\n[^n]: # note heading\n\n| a | b |\n|:--|--:|\n| 1 | 2 |\n",
        "Setext\n===\n\n> [!NOTE]\n> # alert heading\n\nterm\n: definition\n\n[[Wiki|text]]\n",
        "```\n# not a heading\n```\n\n<h1>raw</h1>\n\n#\n\n# \xC2\xA0\n\n###### six ######\n",
    };
    for (std::string_view text : documents) {
        SCOPED_TRACE(text);
        const render::RenderedMarkdown one = render::render_markdown(text);
        EXPECT_EQ(one.html, render::markdown_to_html(text, render::Options::reader()));
        EXPECT_EQ(one.toc, render::build_toc(text));
    }
}

}  // namespace

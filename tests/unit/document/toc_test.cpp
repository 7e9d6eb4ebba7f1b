#include "document/toc.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using document::TocEntry;

TEST(Toc, HeadingTextAndIdComeFromTextAndCodeOnly) {
    struct Case {
        std::string_view markdown, text, id;
    };
    const Case cases[] = {
        {"# Gi\u1edbi thi\u1ec7u", "Gi\u1edbi thi\u1ec7u", "gioi-thieu"},
        {"## \u0110\u1eb7t v\u1ea5n \u0111\u1ec1", "\u0110\u1eb7t v\u1ea5n \u0111\u1ec1",
         "at-van-e"},
        {"# Hello, World!", "Hello, World!", "hello-world"},
        {"# A & B", "A & B", "a-b"},
        {"# A &amp; B", "A & B", "a-b"},
        {"# The `main()` function", "The main() function", "the-main-function"},
        {"# See [the guide](guide.md)", "See the guide", "see-the-guide"},
        {"# See ![the *guide*](g.png)", "See the guide", "see-the-guide"},
        {"# Euler $x$", "Euler", "euler"},
        {"# \U0001F680", "\U0001F680", "section"},
        {"# !!!", "!!!", "section"},
        {"# Title {#custom}", "Title", "title"},
        {"# Release 1.2.3", "Release 1.2.3", "release-123"},
        {"# foo_bar", "foo_bar", "foobar"},
        {"# foo\\_bar", "foo_bar", "foobar"},
        {"# - x -", "- x -", "x"},
        {"# \u0130stanbul", "\u0130stanbul", "istanbul"},
        {"# <span>Hi</span>", "Hi", "hi"},
        {"## <a name=\"usage\"></a>Usage", "Usage", "usage"},
        {"# <img src=\"logo.png\" alt=\"x\"> Logo", "Logo", "logo"},
        {"# Title[^1]\n\n[^1]: note", "Title", "title"},
        {"Line one\nline two\n===", "Line one line two", "line-one-line-two"},
        {"Hard  \nbreak\\\nand *soft*\nbreak\n===", "Hard break and soft break",
         "hard-break-and-soft-break"},
        {"# a  \n", "a", "a"},
        {"# \u00a0x\u3000", "x", "x"},
        {"# **strong** _em_ ~~del~~", "strong em del", "strong-em-del"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        const std::vector<TocEntry> toc = document::build_toc(c.markdown);
        ASSERT_EQ(toc.size(), 1u);
        EXPECT_EQ(toc[0].text, c.text);
        EXPECT_EQ(toc[0].id, c.id);
    }
}

TEST(Toc, IdsAreUniqueAgainstEveryIssuedId) {
    struct Case {
        std::string_view name, markdown;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"issued ids move later bases on",
         "# Intro\n# Intro\n# Intro 2",
         {"intro", "intro-2", "intro-2-2"}},
        {"section twice", "# Section\n# \U0001F680", {"section", "section-2"}},
        {"counting resumes past taken suffixes",
         "# a\n# a\n# a 2\n# a\n# a",
         {"a", "a-2", "a-2-2", "a-3", "a-4"}},
        {"a suffix taken first is skipped", "# a 3\n# a\n# a\n# a", {"a-3", "a", "a-2", "a-4"}},
        {"skipped headings issue nothing", "# x\n#\n# \u00a0\n# x", {"x", "x-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ids;
        for (const TocEntry& e : document::build_toc(c.markdown)) {
            ids.push_back(e.id);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(Toc, EveryLevelAndEveryContainerEntersAFlatList) {
    const std::string markdown =
        "# one\n## two\n### three\n#### four\n##### five\n###### six\n"
        "> ## quoted\n\n- ### listed\n\ntext\n\nsetext\n---\n\n[^n]: #### noted\n\n"
        "> [!TIP]\n> ##### alerted\n\nterm\n: ###### defined\n";
    const std::vector<TocEntry> want = {
        {"one", 1, "one"},       {"two", 2, "two"},         {"three", 3, "three"},
        {"four", 4, "four"},     {"five", 5, "five"},       {"six", 6, "six"},
        {"quoted", 2, "quoted"}, {"listed", 3, "listed"},   {"setext", 2, "setext"},
        {"noted", 4, "noted"},   {"alerted", 5, "alerted"}, {"defined", 6, "defined"},
    };
    EXPECT_EQ(document::build_toc(markdown), want);
    EXPECT_TRUE(document::build_toc("no headings\n\n    # code\n").empty());
}

}  // namespace

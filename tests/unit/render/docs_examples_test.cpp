// Every example in the user reference of the Markdown syntax renders as the reference says.

#include "render/markdown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Example {
    std::size_t line;
    std::string markdown;
    std::string html;
};

// Reads the fenced block that opens at lines[i] and returns its content; i ends after it.
bool read_fence(const std::vector<std::string>& lines, std::size_t& i, std::string_view info,
                std::string& content) {
    const std::string& open = lines[i];
    std::size_t ticks = open.find_first_not_of('`');
    if (ticks < 3 || ticks == std::string::npos || open.substr(ticks) != info) {
        return false;
    }
    std::string fence = open.substr(0, ticks);
    content.clear();
    for (++i; i < lines.size(); ++i) {
        if (lines[i] == fence) {
            ++i;
            return true;
        }
        content += lines[i];
        content += '\n';
    }
    return false;
}

std::vector<Example> read_examples(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::vector<Example> examples;
    std::size_t i = 0;
    while (i < lines.size()) {
        std::size_t start = i;
        Example e;
        if (read_fence(lines, i, "markdown", e.markdown)) {
            EXPECT_LT(i, lines.size()) << "markdown example without its html at line " << start + 1;
            if (i < lines.size() && read_fence(lines, i, "html", e.html)) {
                e.line = start + 1;
                examples.push_back(std::move(e));
            } else {
                ADD_FAILURE() << "markdown example at line " << start + 1
                              << " is not followed by an html block";
            }
        } else {
            i = start + 1;
        }
    }
    return examples;
}

TEST(MarkdownReference, EveryExampleRendersAsDocumented) {
    std::filesystem::path doc =
        std::filesystem::path(__FILE__).parent_path() / "../../../docs/markdown.md";
    ASSERT_TRUE(std::filesystem::exists(doc)) << doc;
    std::vector<Example> examples = read_examples(doc);
    ASSERT_FALSE(examples.empty());
    for (const Example& e : examples) {
        SCOPED_TRACE("docs/markdown.md line " + std::to_string(e.line));
        EXPECT_EQ(render::markdown_to_html(e.markdown, render::Options::reader()), e.html);
    }
}

}  // namespace

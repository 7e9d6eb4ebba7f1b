#include "app/document_link.h"

#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DocumentLink, opens_only_existing_markdown_files_relative_to_the_document) {
    const ScratchFolder scratch;
    const fs::path& root = scratch.path();
    fs::create_directories(root / "docs" / "sub");
    fs::create_directories(root / "docs" / "folder.md");
    for (const char* name : {"docs/a.md", "docs/sub/b.MARKDOWN", "top.md", "docs/c.txt"}) {
        std::ofstream(root / name) << "x\n";
    }
    const std::string doc = (root / "docs" / "a.md").string();
    struct Case {
        std::string name, document, link;
        std::optional<std::string> target;
    };
    const Case cases[] = {
        {"sub folder, any case", doc, "sub/b.MARKDOWN",
         (root / "docs" / "sub" / "b.MARKDOWN").string()},
        {"climb out of the folder", doc, "../top.md", (root / "top.md").string()},
        {"missing file", doc, "missing.md", std::nullopt},
        {"not markdown", doc, "c.txt", std::nullopt},
        {"folder named .md", doc, "folder.md", std::nullopt},
        {"absolute link", doc, (root / "top.md").string(), std::nullopt},
        {"zero byte", doc, std::string("a.md\0x.md", 9), std::nullopt},
        {"no document open", "", "a.md", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::resolve_document_link(c.document, c.link), c.target);
    }

    // A document opened by a relative name resolves from the current folder.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    EXPECT_EQ(app::resolve_document_link("docs/a.md", "sub/b.MARKDOWN"),
              (root / "docs" / "sub" / "b.MARKDOWN").string());
    fs::current_path(before);
}

}  // namespace

#include "app/data_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace app {
namespace {

using Opt = std::optional<std::string>;

TEST(DataDir, windows_rule_picks_the_base_and_joins_once) {
    struct Case {
        std::string name;
        Opt local, roaming;
        std::string dir;
    };
    const Case cases[] = {
        {"local app data", R"(C:\Users\a\AppData\Local)", R"(C:\Users\a\AppData\Roaming)",
         R"(C:\Users\a\AppData\Local\Tervo Quillory)"},
        {"app data when local is unset", std::nullopt, R"(C:\Users\a\AppData\Roaming)",
         R"(C:\Users\a\AppData\Roaming\Tervo Quillory)"},
        {"current folder when both are unset", std::nullopt, std::nullopt, R"(.\Tervo Quillory)"},
        {"trailing backslash is not doubled", R"(D:\data\)", std::nullopt,
         R"(D:\data\Tervo Quillory)"},
        {"trailing slash is kept as the separator", "D:/data/", std::nullopt,
         "D:/data/Tervo Quillory"},
        {"set but empty gives the bare name", "", "C:\\r", "Tervo Quillory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windows_data_dir(c.local, c.roaming), c.dir);
    }
}

TEST(DataDir, linux_rule_follows_the_xdg_base_directories) {
    struct Case {
        std::string name;
        Opt xdg, home;
        std::string dir;
    };
    const Case cases[] = {
        {"data home", "/data", "/home/a", "/data/tervo-quillory"},
        {"data home with a trailing slash", "/data/", "/home/a", "/data/tervo-quillory"},
        {"home when data home is unset", std::nullopt, "/home/a",
         "/home/a/.local/share/tervo-quillory"},
        {"empty data home is ignored", "", "/home/a", "/home/a/.local/share/tervo-quillory"},
        {"relative data home is ignored", "rel", "/home/a", "/home/a/.local/share/tervo-quillory"},
        {"current folder without either", std::nullopt, std::nullopt, "./tervo-quillory"},
        {"empty home counts as unset", std::nullopt, "", "./tervo-quillory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linux_data_dir(c.xdg, c.home), c.dir);
    }
}

}  // namespace
}  // namespace app

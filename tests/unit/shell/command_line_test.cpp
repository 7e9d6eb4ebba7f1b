#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(CommandLine, arguments_are_quoted_by_the_c_runtime_rules) {
    struct Case {
        std::string_view name, argument, expected;
    };
    constexpr Case cases[] = {
        {"plain word stays bare", "add", "add"},
        {"empty argument is a pair of quotes", "", R"("")"},
        {"space forces quotes", "Tervo Quillory", R"("Tervo Quillory")"},
        {"tab forces quotes", "a\tb", "\"a\tb\""},
        {"inner quote without spaces is escaped, not quoted", R"(a"b)", R"(a\"b)"},
        {"backslashes before a quote are doubled", R"(a\\"b)", R"(a\\\\\"b)"},
        {"backslashes elsewhere stay single", R"(HKCU\Software\Classes)",
         R"(HKCU\Software\Classes)"},
        {"trailing backslash of a quoted argument is doubled", R"(C:\My Docs\)",
         R"("C:\My Docs\\")"},
        {"trailing backslash of a bare argument stays single", R"(C:\dir\)", R"(C:\dir\)"},
        {"open command keeps its quotes", R"("C:\Program Files\q.exe" "%1")",
         R"("\"C:\Program Files\q.exe\" \"%1\"")"},
        {"non-ASCII passes through", "Tài liệu", R"("Tài liệu")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shell::quote_argument(c.argument), c.expected);
    }
}

TEST(CommandLine, program_and_arguments_are_joined_by_single_spaces) {
    EXPECT_EQ(
        shell::build_command_line(R"(C:\Windows\system32\reg.exe)",
                                  {"add", R"(HKCU\A\SupportedTypes)", "/v", ".md", "/d", "", "/f"}),
        R"(C:\Windows\system32\reg.exe add HKCU\A\SupportedTypes /v .md /d "" /f)");
    EXPECT_EQ(shell::build_command_line("prog", {}), "prog");
}

}  // namespace

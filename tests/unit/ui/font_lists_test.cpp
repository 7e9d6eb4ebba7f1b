// The page's font lists without the families a machine lacks: what stays, in what order, the
// system font's keyword as the family it stands for, and that only the two list declarations of
// the page change.

#include "ui/font_lists.h"

#include "ui/page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

ui::FamilyInstalled installed_only(std::set<std::string> names,
                                   std::vector<std::string>* asked = nullptr) {
    return [names = std::move(names), asked](std::string_view family) {
        if (asked != nullptr) {
            asked->emplace_back(family);
        }
        return names.contains(std::string(family));
    };
}

TEST(InstalledFamilies, drops_the_missing_named_families_and_keeps_the_rest_in_order) {
    struct Case {
        std::string list;
        std::set<std::string> installed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {R"("Segoe UI", "Inter", system-ui, -apple-system, sans-serif)",
         {},
         "system-ui, -apple-system, sans-serif"},
        {R"("Segoe UI", "Inter", system-ui, -apple-system, sans-serif)",
         {"Inter"},
         R"("Inter", system-ui, -apple-system, sans-serif)"},
        {R"("Segoe UI", "Inter", system-ui)",
         {"Segoe UI", "Inter"},
         R"("Segoe UI", "Inter", system-ui)"},
        // Unquoted names are names too; a quoted generic word is a family name.
        {R"("Cascadia Code", Consolas, "JetBrains Mono", monospace)",
         {"Consolas"},
         "Consolas, monospace"},
        {R"("serif", serif)", {}, "serif"},
        // A comma inside quotes belongs to the name.
        {R"('Odd, Name', serif)", {"Odd, Name"}, "'Odd, Name', serif"},
        {R"('Odd, Name', serif)", {"Odd"}, "serif"},
        // A list that would be left empty stays as written.
        {R"("Segoe UI", "Inter")", {}, R"("Segoe UI", "Inter")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::installed_families(c.list, installed_only(c.installed)), c.expected)
            << c.list;
    }
}

TEST(InstalledFamilies, names_the_family_the_system_font_stands_for_when_it_can_be_quoted) {
    struct Case {
        std::string meant;  // what the font configuration answers for system-ui
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"DejaVu Sans", R"("Inter", "DejaVu Sans", sans-serif)"},
        {"Noto Sans UI", R"("Inter", "Noto Sans UI", sans-serif)"},
        // Not known, or a name that could end the quotes or the declaration: the keyword stays.
        {"", R"("Inter", system-ui, sans-serif)"},
        {R"(Odd"; } body { color: red)", R"("Inter", system-ui, sans-serif)"},
        {"Back\\slash", R"("Inter", system-ui, sans-serif)"},
        {"Line\nbreak", R"("Inter", system-ui, sans-serif)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const auto generic = [&](std::string_view name) {
            asked.emplace_back(name);
            return c.meant;
        };
        EXPECT_EQ(ui::installed_families(R"("Segoe UI", "Inter", system-ui, sans-serif)",
                                         installed_only({"Inter"}), generic),
                  c.expected)
            << c.meant;
        // Only the system font's keyword is asked for: the engine takes the other generic
        // families without the check.
        EXPECT_EQ(asked, std::vector<std::string>{"system-ui"});
    }
}

TEST(KeepInstalledFonts, changes_only_the_interface_and_code_lists_of_the_page) {
    const std::string whole = ui::build_page();
    std::vector<std::string> asked;
    std::string page = whole;
    ui::keep_installed_fonts(page, installed_only({}, &asked));
    EXPECT_EQ(asked, (std::vector<std::string>{"Segoe UI", "Inter", "Cascadia Code", "Consolas",
                                               "JetBrains Mono"}));
    const std::string font = R"(--font: "Segoe UI", "Inter", system-ui, sans-serif;)";
    const std::string mono = R"(--mono: "Cascadia Code", Consolas, "JetBrains Mono", monospace;)";
    std::string expected = whole;
    expected.replace(expected.find(font), font.size(), "--font: system-ui, sans-serif;");
    expected.replace(expected.find(mono), mono.size(), "--mono: monospace;");
    EXPECT_EQ(page, expected);

    std::string all = whole;
    ui::keep_installed_fonts(all, [](std::string_view) { return true; });
    EXPECT_EQ(all, whole);
}

}  // namespace

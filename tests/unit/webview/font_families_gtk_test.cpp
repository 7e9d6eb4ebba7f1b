// Installed font families as the machine's font configuration has them: a family the reader's
// packages install is found under any case, a name nothing provides is not, and the system font
// stands for an installed family.

#include "webview/font_families.h"

#include <gtest/gtest.h>

namespace {

TEST(FontFamilyInstalled, finds_installed_families_and_not_made_up_ones) {
    EXPECT_TRUE(webview::font_family_installed("Latin Modern Math"));
    EXPECT_TRUE(webview::font_family_installed("latin modern math"));
    EXPECT_FALSE(webview::font_family_installed("Quillory Test No Such Family"));
}

TEST(FontFamilyForGeneric, the_system_font_stands_for_an_installed_family) {
    const std::string family = webview::font_family_for_generic("system-ui");
    EXPECT_FALSE(family.empty());
    EXPECT_NE(family, "system-ui");
    EXPECT_TRUE(webview::font_family_installed(family)) << family;
}

}  // namespace

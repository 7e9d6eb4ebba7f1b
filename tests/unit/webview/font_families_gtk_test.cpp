// Installed font families as the machine's font configuration has them: a family the reader's
// packages install is found under any case, a name nothing provides is not.

#include "webview/font_families.h"

#include <gtest/gtest.h>

namespace {

TEST(FontFamilyInstalled, finds_installed_families_and_not_made_up_ones) {
    EXPECT_TRUE(webview::font_family_installed("Latin Modern Math"));
    EXPECT_TRUE(webview::font_family_installed("latin modern math"));
    EXPECT_FALSE(webview::font_family_installed("Quillory Test No Such Family"));
}

}  // namespace

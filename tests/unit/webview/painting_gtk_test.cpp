// The Linux painter choice against real device folders: the CPU without a GPU render node, the
// web view's own choice with one, and a choice already in the environment kept either way.

#include "tests/unit/scratch_folder.h"

#include "webview/painting.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr char variable[] = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

TEST(PaintOnCpuWithoutGpu, follows_the_render_nodes_and_keeps_a_set_choice) {
    const char* outer = g_getenv(variable);
    const std::string kept = outer != nullptr ? outer : "";
    ScratchFolder folder;
    const auto with_gpu = folder.path() / "with-gpu";
    const auto card_only = folder.path() / "card-only";
    std::filesystem::create_directories(with_gpu);
    std::filesystem::create_directories(card_only);
    std::ofstream(with_gpu / "card0");
    std::ofstream(with_gpu / "renderD128");
    std::ofstream(card_only / "card0");
    struct Case {
        std::filesystem::path devices;
        const char* before;  // nullptr: unset
        const char* after;
    };
    const Case cases[] = {
        {with_gpu, nullptr, nullptr},
        {card_only, nullptr, "1"},
        {folder.path() / "missing", nullptr, "1"},
        {card_only, "0", "0"},
        {with_gpu, "1", "1"},
    };
    for (const Case& c : cases) {
        if (c.before != nullptr) {
            g_setenv(variable, c.before, TRUE);
        } else {
            g_unsetenv(variable);
        }
        webview::paint_on_cpu_without_gpu(c.devices);
        const char* now = g_getenv(variable);
        EXPECT_EQ(now != nullptr ? std::string(now) : "(unset)",
                  c.after != nullptr ? std::string(c.after) : "(unset)")
            << c.devices << " with " << (c.before != nullptr ? c.before : "(unset)");
    }
    if (outer != nullptr) {
        g_setenv(variable, kept.c_str(), TRUE);
    } else {
        g_unsetenv(variable);
    }
}

}  // namespace

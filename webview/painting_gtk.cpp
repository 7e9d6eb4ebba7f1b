#include "webview/painting.h"

#include <glib.h>

#include <string>
#include <system_error>

namespace webview {

namespace {

bool has_render_node(const std::filesystem::path& devices) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(devices, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

}  // namespace

void paint_on_cpu_without_gpu(const std::filesystem::path& devices) {
    if (!has_render_node(devices)) {
        g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
    }
}

}  // namespace webview

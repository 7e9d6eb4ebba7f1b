// The table of the reader's own assets under "lib/". Each entry's body is a constant embedded
// at build time; nothing here is read from the disk when it is served.

#include "ui/lib_assets.h"
#include "webview/resource_route.h"

#include <array>

namespace webview {

namespace {

// Initialised before main, from constants: the bodies are views of the program's own data.
const std::array<AppAsset, 3> assets{{
    {"mermaid.js", "text/javascript", ui::assets::mermaid},
    {"highlight.js", "text/javascript", ui::assets::highlight},
    {"math.js", "text/javascript", ui::assets::math},
}};

}  // namespace

std::span<const AppAsset> app_assets() {
    return assets;
}

}  // namespace webview

#include "webview/font_families.h"

namespace webview {

// The WebView2 runtime's own font matching was not found to repeat its lookups: every family
// counts as found, and the page keeps its lists whole.
bool font_family_installed(std::string_view) {
    return true;
}

}  // namespace webview

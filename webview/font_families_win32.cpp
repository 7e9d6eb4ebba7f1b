#include "webview/font_families.h"

namespace webview {

// The cost of missing families was measured only in the Linux web view: here every family counts
// as found, generic families stay as they are, and the page keeps its font lists whole.
bool font_family_installed(std::string_view) {
    return true;
}

std::string font_family_for_generic(std::string_view) {
    return {};
}

}  // namespace webview

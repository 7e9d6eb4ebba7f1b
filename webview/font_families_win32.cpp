#include "webview/font_families.h"

namespace webview {

// The cost of missing families was measured only in the Linux web view: here every family counts
// as found, and the page keeps its font lists whole.
bool font_family_installed(std::string_view) {
    return true;
}

}  // namespace webview

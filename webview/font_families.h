#pragma once
// Which font families the web view can find on this machine.

#include <string>
#include <string_view>

namespace webview {

// True when the web view would take a font of this family: one is installed, or the font
// configuration binds the name to another family as its equal. Where the answer is not known,
// true.
bool font_family_installed(std::string_view family);

// The installed family the font configuration gives for the generic family `generic` (as the web
// view would get it), or empty where that is not known.
std::string font_family_for_generic(std::string_view generic);

}  // namespace webview

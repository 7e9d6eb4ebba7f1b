#pragma once
// The reader's whole interface as one HTML text, ready for the browser's navigate-to-string.

#include <string>

namespace ui {

// Joins the page's constant pieces; the text starts with the doctype and ends with "</html>".
std::string build_page();

}  // namespace ui

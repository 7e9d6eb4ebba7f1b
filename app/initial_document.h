#pragma once
// The document a start opens first, picked from the command line.

#include <optional>
#include <string>
#include <vector>

namespace app {

// Walks `args` (the program's own path first) for the first argument that ends in ".md" or
// ".markdown" in any letter case and does not begin with "-". That argument is the initial
// document if it names an existing regular file (links followed); otherwise there is none.
// Later arguments are never looked at. The text is returned as typed: relative stays relative.
std::optional<std::string> initial_document(const std::vector<std::string>& args);

// "window.__INITIAL__ = <path as a JSON string>;", registered to run before the page's scripts.
std::string initial_file_script(const std::string& path);

}  // namespace app

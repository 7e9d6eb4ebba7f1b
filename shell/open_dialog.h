#pragma once
// The desktop's open dialog for one Markdown file, modal to `owner` (the platform's window
// handle). One implementation per platform (open_dialog_gtk.cpp, open_dialog_win32.cpp).

#include <optional>
#include <string>

namespace shell {

// The chosen path as UTF-8; nullopt when cancelled or when the dialog could not be shown.
std::optional<std::string> pick_markdown_file(void* owner);

}  // namespace shell

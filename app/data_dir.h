#pragma once
// The application data folder: where the debug log, the recent list and the browser's
// profile live. Worked out afresh from the environment on every use; never created here.

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The folder for this platform (data_dir_posix.cpp, data_dir_win32.cpp). Never fails.
std::string app_data_dir();
// The path of the file `name` directly inside app_data_dir(), joined the platform's way.
std::string app_data_file(std::string_view name);

// Creates `dir` with all missing parents. Writers call it just before they write and ignore
// the answer: the write that follows fails on its own.
bool create_data_dir(const std::string& dir);

// Windows joining: one backslash between the two, none when `base` is empty or already ends
// in a backslash or a slash.
std::string join_windows_path(std::string_view base, std::string_view name);
// Windows rule: LOCALAPPDATA, else APPDATA, else "." (an unset or non-Unicode value is
// nullopt), joined with "Tervo Quillory".
std::string windows_data_dir(const std::optional<std::string>& local_app_data,
                             const std::optional<std::string>& app_data);
// Linux rule: XDG_DATA_HOME, else $HOME/.local/share, else ".", joined with "tervo-quillory".
// Following the XDG base directory rules, an empty or relative XDG_DATA_HOME is ignored,
// and an empty HOME counts as unset.
std::string linux_data_dir(const std::optional<std::string>& xdg_data_home,
                           const std::optional<std::string>& home);

}  // namespace app

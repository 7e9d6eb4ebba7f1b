#pragma once
// Paths travel as UTF-8 text everywhere in the program; these convert at the file-system
// calls. The char8_t forms are UTF-8 on every platform, where a plain char string would be
// read in the Windows code page.

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

inline std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string path_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace common

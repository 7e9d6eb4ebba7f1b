#pragma once
// The UTF-16 conversions of common/utf16.h for Windows' wide strings (wchar_t is 16 bits there).
// Included only by Windows sources.

#include "common/utf16.h"

#include <optional>
#include <string>
#include <string_view>

namespace common {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

inline std::wstring widen(std::string_view utf8) {
    const std::u16string wide = utf8_to_utf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string narrow_lossy(std::wstring_view wide) {
    return utf16_to_utf8_lossy(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

inline std::optional<std::string> narrow_strict(std::wstring_view wide) {
    return utf16_to_utf8_strict(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

}  // namespace common

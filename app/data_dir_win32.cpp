#include "app/data_dir.h"
#include "common/wide.h"

#include <windows.h>

namespace app {
namespace {

// The variable's value; nullopt when it is unset or is not valid Unicode (an unpaired
// surrogate), so that the next rule applies.
std::optional<std::string> env(const wchar_t* name) {
    SetLastError(ERROR_SUCCESS);
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) {
        // Zero is also the answer for a set but empty value.
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
            return std::nullopt;
        }
        return std::string();
    }
    // A set but empty value needs one unit (the terminator) and then reads as zero units.
    std::wstring value(needed, L'\0');
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
    if ((length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) || length >= needed) {
        return std::nullopt;
    }
    value.resize(length);
    return common::narrow_strict(value);
}

}  // namespace

std::string app_data_dir() {
    return windows_data_dir(env(L"LOCALAPPDATA"), env(L"APPDATA"));
}

std::string app_data_file(std::string_view name) {
    return join_windows_path(app_data_dir(), name);
}

}  // namespace app

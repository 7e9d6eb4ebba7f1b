#pragma once
// The program's own file and functions looked up in loaded modules. Included only by Windows
// sources.

#include <windows.h>

#include <optional>
#include <string>

namespace common {

// The full path of the running program; nullopt when the system gives none (then GetLastError
// says why) or it is longer than any Windows path.
inline std::optional<std::wstring> program_path() {
    constexpr std::size_t longest_path = 32768;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A path that filled the buffer may have been cut short.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= longest_path) {
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

// The function `name` of `module` as the type `F` it has; nullptr when it is not there.
template <class F>
F module_function(HMODULE module, const char* name) {
    // Through void(*)(), the generic function pointer type, as the loader hands out untyped ones.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A function of a system DLL that older systems may lack, resolved at run time from the system
// folder only, so that a DLL of that name beside the program is never loaded; nullptr when the
// DLL or the function is missing.
template <class F>
F system_function(const wchar_t* dll, const char* name) {
    HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module == nullptr ? nullptr : module_function<F>(module, name);
}

}  // namespace common

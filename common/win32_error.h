#pragma once
// The system's text for a Windows error code. Included only by Windows sources.

#include "common/wide.h"

#include <windows.h>

#include <string>

namespace common {

// FormatMessageW's text for `code` (a Win32 error or an HRESULT), trailing line break and
// spaces removed; "" when the system has no text for it.
inline std::string system_message(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    return narrow_lossy(text);
}

}  // namespace common

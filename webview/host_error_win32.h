#pragma once
// Host errors from Windows error codes. Included only by Windows sources.

#include "common/win32_error.h"
#include "webview/host_error.h"

#include <windows.h>

#include <cstdint>

namespace webview {

// The system error for an HRESULT, with the system's text for it.
inline SystemError hresult_system_error(HRESULT hr) {
    return SystemError::hresult(static_cast<std::uint32_t>(hr),
                                common::system_message(static_cast<DWORD>(hr)));
}

}  // namespace webview

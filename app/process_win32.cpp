// Per-process preparation on Windows: COM as a single-threaded apartment on the main thread
// (the browser and the shell calls expect it) and per-monitor DPI awareness, so every size the
// window works with is in physical pixels.

#include "app/process.h"
#include "common/win32_error.h"

#include <windows.h>

namespace app {
namespace {

// SetProcessDpiAwareness lives in shcore.dll, which older systems lack: resolved at run time, from
// the system folder only, so a DLL of that name beside the program is never loaded.
void declare_per_monitor_dpi_awareness() {
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (shcore == nullptr) {
        return;
    }
    using SetAwareness = HRESULT(WINAPI*)(int);
    // Through void(*)(), the generic function pointer type, as the loader hands out untyped ones.
    auto set_awareness = reinterpret_cast<SetAwareness>(
        reinterpret_cast<void (*)()>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
    if (set_awareness != nullptr) {
        constexpr int process_per_monitor_dpi_aware = 2;
        set_awareness(process_per_monitor_dpi_aware);  // its result changes nothing
    }
}

}  // namespace

common::Result<void, ProcessSetupError> prepare_process() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE (already initialised) is a success.
    if (FAILED(hr)) {
        return common::fail(ProcessSetupError{
            "CoInitializeEx failed",
            webview::HostError::system(webview::SystemError::hresult(
                static_cast<std::uint32_t>(hr), common::system_message(static_cast<DWORD>(hr))))});
    }
    declare_per_monitor_dpi_awareness();
    return {};
}

}  // namespace app

// Per-process preparation on Windows: COM as a single-threaded apartment on the main thread
// (the browser and the shell calls expect it) and per-monitor DPI awareness, so every size the
// window works with is in physical pixels.

#include "app/process.h"
#include "common/win32_module.h"
#include "webview/host_error_win32.h"

#include <windows.h>

namespace app {
namespace {

// SetProcessDpiAwareness lives in shcore.dll, which older systems lack.
void declare_per_monitor_dpi_awareness() {
    using SetAwareness = HRESULT(WINAPI*)(int);
    if (auto set_awareness =
            common::system_function<SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness")) {
        constexpr int process_per_monitor_dpi_aware = 2;
        set_awareness(process_per_monitor_dpi_aware);  // its result changes nothing
    }
}

}  // namespace

common::Result<void, ProcessSetupError> prepare_process() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE (already initialised) is a success.
    if (FAILED(hr)) {
        return common::fail(
            ProcessSetupError{"CoInitializeEx failed",
                              webview::HostError::system(webview::hresult_system_error(hr))});
    }
    declare_per_monitor_dpi_awareness();
    return {};
}

}  // namespace app

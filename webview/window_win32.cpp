// The top-level window on Windows and the main thread's loop. The window is opened hidden at
// its computed place, the WebView2 browser is built inside it, and the loop shows it and then,
// before every wait for a message, drains the bridge's queues: tasks first, then scripts. The
// wake-up message (WM_APP, posted by other threads) only ends a wait and is never dispatched.

#include "webview/window_win32.h"

#include "common/wide.h"
#include "common/win32_module.h"
#include "webview/browser_webview2.h"
#include "webview/host_error_win32.h"
#include "webview/page_uri.h"
#include "webview/webview.h"
#include "webview/window.h"

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

namespace webview {

namespace {

constexpr wchar_t class_name[] = L"Quillory";
constexpr wchar_t initial_title[] = L"Tervo Quillory";
constexpr UINT wake_message = WM_APP;
constexpr UINT present_message = WM_APP + 1;
constexpr WORD icon_resource = 1;

HMODULE program_module() {
    return GetModuleHandleW(nullptr);  // null on failure, which the calls below accept
}

HICON load_app_icon(int size) {
    return static_cast<HICON>(LoadImageW(program_module(), MAKEINTRESOURCEW(icon_resource),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// GetDpiForMonitor lives in shcore.dll, which older systems lack.
unsigned monitor_dpi(HMONITOR monitor) {
    using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int mdt_effective_dpi = 0;
    UINT dpi_x = 96, dpi_y = 96;
    auto get_dpi = common::system_function<GetDpi>(L"shcore.dll", "GetDpiForMonitor");
    if (get_dpi == nullptr || FAILED(get_dpi(monitor, mdt_effective_dpi, &dpi_x, &dpi_y))) {
        dpi_x = 96;
    }
    return dpi_x;
}

// Until the page paints, the frame shows the page's background (not white before a dark page),
// and a dark page gets a dark title bar.
void paint_in_theme(HWND hwnd, Rgb background) {
    // Owned by the window for the rest of the process: one window, one brush.
    HBRUSH brush = CreateSolidBrush(RGB(background.r, background.g, background.b));
    if (brush != nullptr) {
        SetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
    }
    using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    constexpr DWORD use_immersive_dark_mode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
    const BOOL dark = background.r + background.g + background.b < 3 * 128;
    if (auto set_attribute =
            common::system_function<SetAttribute>(L"dwmapi.dll", "DwmSetWindowAttribute")) {
        set_attribute(hwnd, use_immersive_dark_mode, &dark, sizeof(dark));  // older systems refuse
    }
}

class Win32Window final : public Window {
  public:
    ~Win32Window() override {
        if (hwnd_ != nullptr && IsWindow(hwnd_)) {
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            DestroyWindow(hwnd_);
        }
        // The bridge (and with it the browser's controller) goes before the window's handle.
        web_view_.reset();
    }

    common::Result<void, HostError> open(const WindowOptions& options,
                                         const BrowserFactory& factory);

    WebView& web_view() override { return *web_view_; }
    void* native_handle() override { return hwnd_; }
    void set_title(const std::string& title) override {
        SetWindowTextW(hwnd_, common::widen(title).c_str());  // a failure is ignored
    }
    void set_icons() override { set_icons_at(96); }
    // The icons drawn for a monitor of `dpi`; the ones they replace are freed.
    void set_icons_at(UINT dpi) {
        for (auto [kind, size] : {std::pair{ICON_BIG, 32}, std::pair{ICON_SMALL, 16}}) {
            HICON icon = load_app_icon(MulDiv(size, static_cast<int>(dpi), 96));
            auto old = reinterpret_cast<HICON>(
                SendMessageW(hwnd_, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)));
            if (old != nullptr && old != icon) {
                DestroyIcon(old);
            }
        }
    }
    void set_document_link_handler(std::function<void(const std::string&)> handler) override {
        link_handler_ = std::move(handler);
    }
    bool print() override { return browser_->show_print_dialog(); }
    void close() override { PostMessageW(hwnd_, WM_CLOSE, 0, 0); }
    std::function<void()> presenter() override {
        // Done by the window's own thread: from another thread SetForegroundWindow may wait for
        // this one, and the hand-off server must not stall behind a busy page. A window that is
        // gone drops the message.
        return [hwnd = hwnd_] { PostMessageW(hwnd, present_message, 0, 0); };
    }
    common::Result<void, HostError> run() override;

  private:
    static LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    HWND create_frame_window(const WindowOptions& options);
    FrameState frame_state() const;

    HWND hwnd_ = nullptr;
    DWORD main_thread_ = 0;
    FrameBrowser* browser_ = nullptr;  // owned by web_view_
    std::unique_ptr<WebView> web_view_;
    std::function<void(const std::string&)> link_handler_;
    std::function<void(const FrameState&)> on_close_;
    bool open_maximized_ = false;
    bool minimised_ = false;  // the view was last told it is hidden
};

BOOL CALLBACK add_work_area(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& work = info.rcWork;
        reinterpret_cast<std::vector<WorkArea>*>(data)->push_back(
            {work.left, work.top, work.right, work.bottom});
    }
    return TRUE;
}

std::vector<WorkArea> monitor_work_areas() {
    std::vector<WorkArea> areas;
    EnumDisplayMonitors(nullptr, nullptr, add_work_area, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

// The frame's normal rectangle in screen coordinates. GetWindowPlacement gives it in workspace
// coordinates, which are off by the primary work area's offset when a task bar sits at the top
// or the left.
FrameState Win32Window::frame_state() const {
    FrameState state;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(hwnd_, &placement)) {
        return state;
    }
    RECT normal = placement.rcNormalPosition;
    MONITORINFO primary{};
    primary.cbSize = sizeof(primary);
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) {
        OffsetRect(&normal, primary.rcWork.left - primary.rcMonitor.left,
                   primary.rcWork.top - primary.rcMonitor.top);
    }
    state.normal = {normal.left, normal.top, normal.right - normal.left,
                    normal.bottom - normal.top};
    state.maximized = placement.showCmd == SW_SHOWMAXIMIZED || IsZoomed(hwnd_);
    return state;
}

HWND Win32Window::create_frame_window(const WindowOptions& options) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &Win32Window::window_procedure;
    window_class.hInstance = nullptr;
    window_class.hIcon = load_app_icon(32);
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class);  // a repeated registration fails harmlessly

    Placement place = cursor_monitor_placement();
    if (options.frame) {
        if (auto restored = restore_placement(options.frame->normal, monitor_work_areas())) {
            place = *restored;
            open_maximized_ = options.frame->maximized;
        }
    }
    HWND hwnd =
        CreateWindowExW(0, class_name, initial_title, WS_OVERLAPPEDWINDOW, place.x, place.y,
                        place.width, place.height, nullptr, nullptr, program_module(), nullptr);
    if (hwnd != nullptr && options.background) {
        paint_in_theme(hwnd, *options.background);
    }
    return hwnd;
}

common::Result<void, HostError> Win32Window::open(const WindowOptions& options,
                                                  const BrowserFactory& factory) {
    hwnd_ = create_frame_window(options);
    on_close_ = options.on_close;
    main_thread_ = GetCurrentThreadId();
    BrowserEvents events;
    // A page call runs from the loop, never inside the browser's event: host methods open
    // modal dialogs and wait for child processes, which the browser does not support from
    // within its own handlers.
    events.message = [this](const std::string& text) {
        if (web_view_) {
            web_view_->dispatch([text](WebView& view) { view.handle_web_message(text); });
        }
    };
    events.page_lost = [this, reload = options.before_page_reload] {
        if (!web_view_) {
            return;
        }
        web_view_->dispatch([this, reload](WebView& view) {
            view.hold_scripts_until_page_calls();
            if (reload) {
                reload(view.browser());
            }
            browser_->reload_page();
        });
    };
    events.refused_navigation = [this](const std::string& uri) {
        if (!link_handler_) {
            return;
        }
        if (const std::string link = relative_link_target(shared_page_uri(uri)); !link.empty()) {
            link_handler_(link);
        }
    };
    auto browser = factory(hwnd_, options, std::move(events));
    if (!browser) {
        return common::fail(browser.error());
    }
    browser_ = browser.value().get();
    const DWORD thread = main_thread_;
    web_view_ = std::make_unique<WebView>(std::move(browser.value()), [thread] {
        PostThreadMessageW(thread, wake_message, 0, 0);  // a lost wake-up only delays the drain
    });
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return {};
}

LRESULT CALLBACK Win32Window::window_procedure(HWND hwnd, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    switch (message) {
        case WM_SIZE: {
            // Minimised, the view is hidden and asked to hold less memory until it is back.
            const bool minimised = wparam == SIZE_MINIMIZED;
            if (minimised != self->minimised_) {
                self->minimised_ = minimised;
                self->browser_->set_shown(!minimised);
            }
            if (minimised) {
                return 0;
            }
            RECT client{};
            if (!GetClientRect(hwnd, &client)) {
                client = RECT{};
            }
            self->browser_->put_bounds(client.right - client.left, client.bottom - client.top);
            return 0;
        }
        case WM_ACTIVATE:
            // The frame would keep the keyboard focus, and the page would not scroll by keys
            // until clicked.
            if (LOWORD(wparam) != WA_INACTIVE && HIWORD(wparam) == 0) {
                self->browser_->move_focus();
                return 0;
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        case WM_DPICHANGED: {
            // Moved to a monitor of another scale: take the size the system suggests for it, and
            // icons drawn for it.
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            self->set_icons_at(HIWORD(wparam));
            return 0;
        }
        case present_message:
            // The later start allowed this process to take the foreground before it handed over.
            if (IsIconic(hwnd)) {
                ShowWindow(hwnd, SW_RESTORE);
            }
            SetForegroundWindow(hwnd);
            return 0;
        case WM_SETFOCUS:
            self->browser_->move_focus();
            return 0;
        case WM_MOVE:
        case WM_MOVING:
            self->browser_->notify_moved();
            return DefWindowProcW(hwnd, message, wparam, lparam);
        case WM_CLOSE:
            if (self->on_close_) {
                self->on_close_(self->frame_state());
            }
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            // Through the task queue, so every answer queued before the close still runs.
            self->web_view_->dispatch([](WebView&) { PostQuitMessage(0); });
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

common::Result<void, HostError> Win32Window::run() {
    ShowWindow(hwnd_, open_maximized_ ? SW_SHOWMAXIMIZED : SW_SHOW);
    UpdateWindow(hwnd_);
    SetFocus(hwnd_);
    for (;;) {
        web_view_->drain();
        MSG msg;
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) {
            return common::fail(
                HostError::system(hresult_system_error(HRESULT_FROM_WIN32(GetLastError()))));
        }
        if (got == 0) {
            return {};
        }
        if (msg.message == wake_message) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

Placement cursor_monitor_placement() {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) {
        cursor = POINT{0, 0};
    }
    HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) {
        return place_window(std::nullopt, 96);
    }
    const RECT& work = info.rcWork;
    return place_window(WorkArea{work.left, work.top, work.right, work.bottom},
                        monitor_dpi(monitor));
}

common::Result<std::unique_ptr<Window>, HostError> create_window_with(const WindowOptions& options,
                                                                      BrowserFactory factory) {
    auto window = std::make_unique<Win32Window>();
    if (auto opened = window->open(options, factory); !opened) {
        return common::fail(opened.error());
    }
    return std::unique_ptr<Window>(std::move(window));
}

common::Result<std::unique_ptr<Window>, HostError> create_window(const WindowOptions& options) {
    return create_window_with(
        options,
        [](HWND window, const WindowOptions& opts,
           BrowserEvents events) -> common::Result<std::unique_ptr<FrameBrowser>, HostError> {
            auto browser =
                WebView2Browser::create(window, opts.data_dir, opts.background, std::move(events));
            if (!browser) {
                return common::fail(browser.error());
            }
            return std::unique_ptr<FrameBrowser>(std::move(browser.value()));
        });
}

}  // namespace webview

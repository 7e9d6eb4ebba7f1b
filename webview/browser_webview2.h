#pragma once
// The WebView2 browser behind the bridge. Used by window_win32.cpp only.

#include "webview/browser.h"
#include "webview/window_win32.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace webview {

namespace wv2 {
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
}  // namespace wv2

// The reader page's address on Windows: the shared page address with its private scheme
// replaced by a private https host, whose requests the browser hands to this program.
const std::string& webview2_page_uri();
// The shared form of a Windows page address (see webview/page_uri.h), "" for any other address.
std::string shared_page_uri(const std::string& uri);

// The outcome of one asynchronous browser operation, filled in by its completion handler.
struct Pending {
    bool done = false;
    std::optional<BrowserError> error;
};

// Waits for an operation whose start call returned `started`: pumps the thread's messages
// until `pending` is done. A failed start ends the wait at once; the quit message ends it with
// TaskCanceled and is posted again, so the loop still ends; a failing message read ends it with
// the thread's last error.
common::Result<void, HostError> wait_for_completion(const std::shared_ptr<Pending>& pending,
                                                    HRESULT started);

class WebView2Browser final : public FrameBrowser {
  public:
    // Creates the environment (user data in `data_dir`) and the controller inside `window`,
    // paints it in `background` until the page does (where the runtime can), sizes it to the
    // client area, shows it, turns context menus, developer tools and browser keys off,
    // registers the external-invoke script and wires the events. Pumps the thread's messages
    // while it waits for the browser.
    static common::Result<std::unique_ptr<WebView2Browser>, HostError> create(
        HWND window, const std::filesystem::path& data_dir, std::optional<Rgb> background,
        BrowserEvents events);
    ~WebView2Browser() override;

    common::Result<void, HostError> init(const std::string& script) override;
    common::Result<void, HostError> eval(const std::string& script) override;
    // Keeps the text and navigates to the page address, whose request is answered with it.
    common::Result<void, HostError> navigate_to_string(const std::string& html) override;

    void put_bounds(int width, int height) override;
    void move_focus() override;
    void notify_moved() override;
    void reload_page() override;
    // Visibility and, where the runtime has it (ICoreWebView2_19), the low memory target.
    void set_shown(bool shown) override;
    // The browser's print preview (ICoreWebView2_16); false on a runtime too old to have it.
    bool show_print_dialog() override;

  private:
    struct State;
    explicit WebView2Browser(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace webview

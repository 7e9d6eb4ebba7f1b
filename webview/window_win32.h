#pragma once
// Windows-only parts of the host window: the seam between the window and the browser inside it,
// and what tests reach directly.

#include "common/result.h"
#include "webview/browser.h"
#include "webview/placement.h"
#include "webview/window.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace webview {

// A browser that lives inside the frame window and follows its size.
class FrameBrowser : public Browser {
  public:
    // Sets the view to the rectangle (0, 0, width, height). A refusal is ignored.
    virtual void put_bounds(int width, int height) = 0;
    // Opens the browser's print dialog; false when the browser has none.
    virtual bool show_print_dialog() { return false; }
    // Gives the keyboard focus to the page (the frame has it after activation).
    virtual void move_focus() {}
    // Tells the browser the frame has moved, so pop-ups it draws open at the new place.
    virtual void notify_moved() {}
    // Loads the page again from the text last given, after the browser lost it.
    virtual void reload_page() {}
    // The frame was minimised (false) or shown again (true): a hidden view stops painting and
    // gives back the memory it can.
    virtual void set_shown(bool /*shown*/) {}
};

// What the browser reports about the page, delivered on the main thread.
struct BrowserEvents {
    // A message the reader page posted, as JSON text.
    std::function<void(const std::string&)> message;
    // A refused navigation away from the page, with its address.
    std::function<void(const std::string&)> refused_navigation;
    // The page's process ended (crashed, killed or hung): the page is gone.
    std::function<void()> page_lost;
};

// Builds the browser inside the (still hidden) frame window.
using BrowserFactory = std::function<common::Result<std::unique_ptr<FrameBrowser>, HostError>(
    HWND window, const WindowOptions& options, BrowserEvents events)>;

// create_window with the browser made by `factory` instead of WebView2.
common::Result<std::unique_ptr<Window>, HostError> create_window_with(const WindowOptions& options,
                                                                      BrowserFactory factory);

// Where the window opens: the work area of the monitor under the cursor (else the primary
// one) and that monitor's effective DPI, through the shared placement rule.
Placement cursor_monitor_placement();

}  // namespace webview

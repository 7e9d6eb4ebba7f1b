#pragma once
// The WebKitGTK browser behind the bridge. Used by window_gtk.cpp only.

#include "webview/browser.h"
#include "webview/page_uri.h"

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace webview {

// The name of the script message handler the Linux external-invoke script posts to, and the
// script world it exists in: page scripts run in another world and cannot reach it.
inline constexpr char message_handler_name[] = "quillory";
inline constexpr char host_world_name[] = "quillory-host";

class WebKitBrowser final : public Browser {
  public:
    // `view` belongs to the window; the browser only borrows it.
    explicit WebKitBrowser(WebKitWebView* view) : view_(view) {}

    common::Result<void, HostError> init(const std::string& script) override;
    common::Result<void, HostError> eval(const std::string& script) override;
    common::Result<void, HostError> navigate_to_string(const std::string& html) override;

  private:
    WebKitWebView* view_;
};

}  // namespace webview

#pragma once
// The WebKitGTK browser behind the bridge. Used by window_gtk.cpp only.

#include "webview/browser.h"
#include "webview/page_uri.h"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace webview {

// The name of the script message handler the Linux external-invoke script posts to, and the
// script world it exists in: page scripts run in another world and cannot reach it.
inline constexpr char message_handler_name[] = "quillory";
inline constexpr char host_world_name[] = "quillory-host";

// A new web context for the reader's view, with its profile under data_dir ("webkit" and
// "webkit-cache") and a web process that hands back the memory it no longer uses while a large
// document is open. The caller owns the reference. (The document viewer cache model was
// measured too: it left the web process as it was and grew the network process by 12 MB.)
WebKitWebContext* new_reader_web_context(const std::filesystem::path& data_dir);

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

#pragma once
// The embedded browser as the host sees it: three operations, one implementation per browser
// (WebView2 on Windows, WebKitGTK on Linux, the line protocol of quillory-headless).
// Each returns once the browser has confirmed the operation, pumping the main thread's loop
// while it waits, or fails with a HostError.

#include "common/result.h"
#include "webview/host_error.h"

#include <string>

namespace webview {

class Browser {
  public:
    virtual ~Browser() = default;

    // Runs `script` at the start of every document loaded later, before the document's own scripts.
    virtual common::Result<void, HostError> init(const std::string& script) = 0;
    // Runs `script` once in the current document. Its value is not used.
    virtual common::Result<void, HostError> eval(const std::string& script) = 0;
    // Replaces the current document with `html`.
    virtual common::Result<void, HostError> navigate_to_string(const std::string& html) = 0;
};

}  // namespace webview

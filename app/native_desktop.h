#pragma once
// The desktop session of a real window: the open dialog, caption, launcher and Open With
// registration of the host platform (shell/), owned by the given window.

#include "app/desktop.h"
#include "webview/window.h"

#include <memory>

namespace app {

std::unique_ptr<Desktop> make_native_desktop(webview::Window& window);

}  // namespace app

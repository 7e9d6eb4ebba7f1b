#pragma once
// Windows-only parts of the host window that tests reach directly.

#include "webview/placement.h"

namespace webview {

// Where the window opens: the work area of the monitor under the cursor (else the primary
// one) and that monitor's effective DPI, through the shared placement rule.
Placement cursor_monitor_placement();

}  // namespace webview

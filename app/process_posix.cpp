#include "app/process.h"

namespace app {

// Nothing to prepare: GTK is initialised with the window, where a missing display is reported
// as the window's failure.
common::Result<void, ProcessSetupError> prepare_process() {
    return {};
}

}  // namespace app

#include "app/startup.h"
#include "common/utf8.h"
#include "webview/painting.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    webview::paint_on_cpu_without_gpu();
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // Arguments travel as UTF-8 text; one that is not is skipped, like any non-candidate.
        if (i == 0 || common::is_valid_utf8(arg)) {
            args.push_back(std::move(arg));
        }
    }
    return app::run_program(args);
}

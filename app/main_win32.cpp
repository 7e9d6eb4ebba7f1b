// The Windows program's entry. The arguments are read as UTF-16 from the process's command
// line and handed on as UTF-8; one that is not valid Unicode (an unpaired surrogate) is left
// out, like any argument that names no document.

#include "app/startup.h"
#include "common/wide.h"

#include <windows.h>

#include <shellapi.h>
#include <string>
#include <vector>

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; argv != nullptr && i < argc; ++i) {
        if (auto arg = common::narrow_strict(argv[i])) {
            args.push_back(std::move(*arg));
        } else if (i == 0) {
            args.push_back(common::narrow_lossy(argv[i]));
        }
    }
    if (argv != nullptr) {
        LocalFree(argv);
    }
    return app::run_program(args);
}

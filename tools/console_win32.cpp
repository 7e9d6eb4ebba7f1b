// The narrow arguments the C runtime hands to main are in the local code page, which cannot
// name every file; the UTF-16 command line can. The C runtime also opens the standard streams in
// text mode, which turns every line feed written into a carriage return and line feed, and ends
// reading at a Ctrl-Z byte.

#include "tools/console.h"

#include "common/wide.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

namespace tools {

std::vector<std::string> program_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // An unpaired surrogate names no file that can be opened by its UTF-8 name; the
        // replacement character makes that a plain "cannot read" rather than another file.
        args.push_back(common::narrow_lossy(wide[i]));
    }
    LocalFree(wide);
    return args;
}

void use_binary_standard_streams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace tools

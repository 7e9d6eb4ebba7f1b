// The C runtime opens the standard streams in text mode, which turns every line feed written
// into a carriage return and line feed, and ends reading at a Ctrl-Z byte.

#include "tools/binary_streams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace tools {

void use_binary_standard_streams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace tools

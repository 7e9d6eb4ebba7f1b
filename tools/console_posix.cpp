// The arguments arrive as the bytes that were typed, and the standard streams carry bytes
// unchanged already.

#include "tools/console.h"

namespace tools {

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void use_binary_standard_streams() {}

}  // namespace tools

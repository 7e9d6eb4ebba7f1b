#pragma once
// What the renderer gets from its console, the same on every platform: the arguments as UTF-8,
// and standard input and output as plain bytes (where the C library would translate line ends or
// stop reading at a Ctrl-Z, the renderer's input and output would no longer be exact).

#include <string>
#include <vector>

namespace tools {

// The program's arguments in UTF-8, the program name first.
std::vector<std::string> program_arguments(int argc, char** argv);

void use_binary_standard_streams();

}  // namespace tools

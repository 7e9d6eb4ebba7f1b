#pragma once
// Standard input and output as plain bytes: where the C library would translate line ends
// (or stop reading at a Ctrl-Z), the renderer's input and output would no longer be exact.

namespace tools {

void use_binary_standard_streams();

}  // namespace tools

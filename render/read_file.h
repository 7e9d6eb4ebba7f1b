#pragma once
// Reading a whole file into memory, on each platform's own file calls.

#include "common/result.h"

#include <string>

namespace render {

enum class ReadError { CannotOpen, NotAFile, CannotRead, OutOfMemory };

// Reads the whole file named by a UTF-8 path. The file stays open for others to read, write
// and delete meanwhile. Anything but a regular file (directory, device, pipe) is refused, so a
// read can neither block nor run without end.
common::Result<std::string, ReadError> read_file(const std::string& path);

}  // namespace render

#pragma once
// The few file operations the data folder's writers need. The write side is one file per
// platform (file_io_posix.cpp, file_io_win32.cpp): Windows opens with sharing for read, write
// and delete so other programs may read or remove the files while the reader runs.

#include <string>
#include <string_view>

namespace app {

// Appends `bytes` with one write call, creating the file if missing. A crash can therefore
// never leave half a line buffered. false on any failure.
bool append_file(const std::string& path, std::string_view bytes);
// Creates or truncates the file and writes `bytes`. With `durable`, the data is flushed to
// the disk before the file is closed. false on any failure, including a short write.
bool write_file(const std::string& path, std::string_view bytes, bool durable);
// Renames `from` over `to` in one step: `to` holds either its old or its new content.
bool replace_file(const std::string& from, const std::string& to);
// Deletes the file; false when it could not.
bool remove_file(const std::string& path);

}  // namespace app

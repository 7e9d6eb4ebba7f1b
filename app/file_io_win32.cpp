// The data folder's writes on Windows. Files are opened with sharing for read, write and
// delete, so other programs may read or even remove them while the reader runs.

#include "app/file_io.h"
#include "common/wide.h"

#include <windows.h>

#include <algorithm>

namespace app {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

bool append_file(const std::string& path, std::string_view bytes) {
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the end of the file.
    HANDLE file = CreateFileW(common::widen(path).c_str(), FILE_APPEND_DATA, share_all, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    return CloseHandle(file) && ok;
}

bool write_file(const std::string& path, std::string_view bytes, bool durable) {
    HANDLE file = CreateFileW(common::widen(path).c_str(), GENERIC_WRITE, share_all, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = write_all(file, bytes);
    if (ok && durable) {
        ok = FlushFileBuffers(file) != 0;
    }
    return CloseHandle(file) && ok;
}

bool replace_file(const std::string& from, const std::string& to) {
    return MoveFileExW(common::widen(from).c_str(), common::widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool remove_file(const std::string& path) {
    return DeleteFileW(common::widen(path).c_str()) != 0;
}

}  // namespace app

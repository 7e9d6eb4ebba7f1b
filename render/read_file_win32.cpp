#include "common/wide.h"
#include "render/read_file.h"
#include "render/utf8.h"

#include <windows.h>

#include <new>
#include <stdexcept>

namespace render {

namespace {

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) {
            CloseHandle(h_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

}  // namespace

common::Result<std::string, ReadError> read_file(const std::string& path) {
    // A path that is not UTF-8 names no file: it is refused, never opened with replacements.
    if (path.empty() || !utf8::is_valid(path)) {
        return common::fail(ReadError::CannotOpen);
    }
    Handle file(CreateFileW(common::widen(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        return common::fail(ReadError::CannotOpen);
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return common::fail(ReadError::NotAFile);
    }
    std::string text;
    try {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
            text.reserve(static_cast<std::size_t>(size.QuadPart));
        }
        char chunk[1 << 16];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) {
                return common::fail(ReadError::CannotRead);
            }
            if (got == 0) {
                break;
            }
            text.append(chunk, got);
        }
    } catch (const std::bad_alloc&) {
        return common::fail(ReadError::OutOfMemory);
    } catch (const std::length_error&) {
        return common::fail(ReadError::OutOfMemory);
    }
    return text;
}

}  // namespace render

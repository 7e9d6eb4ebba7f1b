// The document watcher on Windows: ReadDirectoryChangesW on the document's folder, run on a
// worker thread with overlapped reads, so the main thread never waits on the disk. Entries for
// other names are skipped; each entry for the document (or a lost buffer, which may have held
// one) restarts the settle time, and when the folder has been quiet that long the worker
// reports what is on the disk then (a missing document once it has stayed missing a while
// longer). The handler is called on the worker thread.

#include "common/path.h"
#include "common/wide.h"
#include "webview/file_watch.h"

#include <windows.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace webview {

namespace {

// Entries of one read; a folder busier than this between reads loses the buffer, which counts
// as a change of the document.
constexpr DWORD notify_buffer_bytes = 64 * 1024;
constexpr DWORD notify_filter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_CREATION;

bool same_name(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool names_document(const BYTE* buffer, DWORD length, std::wstring_view name) {
    DWORD offset = 0;
    while (offset + sizeof(FILE_NOTIFY_INFORMATION) <= length) {
        const auto* entry = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + offset);
        const std::wstring_view entry_name(entry->FileName,
                                           entry->FileNameLength / sizeof(wchar_t));
        if (same_name(entry_name, name)) {
            return true;
        }
        if (entry->NextEntryOffset == 0) {
            break;
        }
        offset += entry->NextEntryOffset;
    }
    return false;
}

bool is_regular_file(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

class DirectoryWatch {
  public:
    DirectoryWatch(std::string path, FileEventHandler handler)
        : path_(std::move(path)), handler_(std::move(handler)) {}
    ~DirectoryWatch() {
        if (stop_ != nullptr) {
            SetEvent(stop_);
        }
        if (worker_.joinable()) {
            worker_.join();
        }
        if (stop_ != nullptr) {
            CloseHandle(stop_);
        }
    }
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    bool start() {
        std::error_code ec;
        const std::filesystem::path absolute =
            std::filesystem::absolute(common::utf8_path(path_), ec);
        if (ec) {
            return false;
        }
        file_ = absolute.wstring();
        name_ = absolute.filename().wstring();
        folder_ =
            CreateFileW(absolute.parent_path().wstring().c_str(), FILE_LIST_DIRECTORY,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (folder_ == INVALID_HANDLE_VALUE) {
            return false;
        }
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (stop_ == nullptr) {
            CloseHandle(folder_);
            return false;
        }
        try {
            worker_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            CloseHandle(folder_);
            return false;
        }
        return true;
    }

    const std::string& path() const { return path_; }

  private:
    void run() {
        std::vector<BYTE> buffer(notify_buffer_bytes);
        OVERLAPPED overlapped{};
        overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        bool pending = false;             // a change of the document waits for quiet
        bool confirming_removal = false;  // it settled with the document missing
        bool reading = false;
        for (;;) {
            if (!reading) {
                ResetEvent(overlapped.hEvent);
                if (overlapped.hEvent == nullptr ||
                    !ReadDirectoryChangesW(folder_, buffer.data(),
                                           static_cast<DWORD>(buffer.size()), FALSE, notify_filter,
                                           nullptr, &overlapped, nullptr)) {
                    break;  // the folder went away or cannot be watched
                }
                reading = true;
            }
            const HANDLE waits[] = {stop_, overlapped.hEvent};
            const DWORD wait = !pending ? INFINITE
                               : confirming_removal
                                   ? static_cast<DWORD>(settle_after_removal.count())
                                   : static_cast<DWORD>(settle_after_save.count() * 2);
            const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, wait);
            if (woke == WAIT_OBJECT_0) {
                break;
            }
            if (woke == WAIT_TIMEOUT) {
                const bool present = is_regular_file(file_);
                if (!present && !confirming_removal) {
                    confirming_removal = true;
                    continue;
                }
                pending = false;
                confirming_removal = false;
                handler_(present ? FileEvent::Changed : FileEvent::Removed, path_);
                continue;
            }
            if (woke != WAIT_OBJECT_0 + 1) {
                break;
            }
            reading = false;
            DWORD length = 0;
            if (!GetOverlappedResult(folder_, &overlapped, &length, FALSE)) {
                break;
            }
            // A zero length means the buffer overflowed: what was lost may have been the document.
            if (length == 0 || names_document(buffer.data(), length, name_)) {
                pending = true;
                confirming_removal = false;
            }
        }
        if (reading) {
            CancelIoEx(folder_, &overlapped);
            DWORD ignored = 0;
            GetOverlappedResult(folder_, &overlapped, &ignored, TRUE);
        }
        if (overlapped.hEvent != nullptr) {
            CloseHandle(overlapped.hEvent);
        }
        CloseHandle(folder_);
    }

    std::string path_;
    FileEventHandler handler_;
    std::wstring file_;
    std::wstring name_;
    HANDLE folder_ = INVALID_HANDLE_VALUE;
    HANDLE stop_ = nullptr;
    std::thread worker_;
};

class Win32FileWatch final : public FileWatch {
  public:
    explicit Win32FileWatch(FileEventHandler handler) : handler_(std::move(handler)) {}

    void watch(const std::string& path) override {
        if (current_ && current_->path() == path) {
            return;
        }
        current_.reset();  // joins the old worker before the new one starts
        auto next = std::make_unique<DirectoryWatch>(path, handler_);
        if (next->start()) {
            current_ = std::move(next);
        }
    }

  private:
    FileEventHandler handler_;
    std::unique_ptr<DirectoryWatch> current_;
};

}  // namespace

std::unique_ptr<FileWatch> make_file_watch(FileEventHandler handler) {
    return std::make_unique<Win32FileWatch>(std::move(handler));
}

}  // namespace webview

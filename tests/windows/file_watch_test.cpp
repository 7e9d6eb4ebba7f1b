// The Windows document watcher under Wine, against real file operations in the ways editors
// save: each burst is reported once, from the worker thread, as what is on the disk then.

#include "webview/file_watch.h"

#include "common/wide.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using webview::FileEvent;

bool write_text(const std::wstring& path, const std::string& text, DWORD disposition) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    return CloseHandle(file) && ok;
}

class FileWatchWin32 : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"quillory-watch-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        doc_ = folder_ + L"\\Notes.md";
        ASSERT_TRUE(write_text(doc_, "# first\n", CREATE_ALWAYS));
        watch_->watch(common::narrow_lossy(doc_));
        std::this_thread::sleep_for(200ms);  // the worker's first read is posted
    }
    void TearDown() override {
        watch_.reset();
        for (const wchar_t* name : {L"\\Notes.md", L"\\Notes.md.tmp", L"\\other.md"}) {
            DeleteFileW((folder_ + name).c_str());
        }
        RemoveDirectoryW(folder_.c_str());
    }

    // Runs `edit`, waits (boundedly, Wine on a loaded machine is slow) for `reports` reports,
    // then for a quiet time in which a second report of the same burst would show.
    std::vector<FileEvent> events_during(const std::function<void()>& edit, std::size_t reports) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.clear();
        }
        edit();
        const auto patience = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (events_.size() >= reports) {
                    break;
                }
            }
            if (std::chrono::steady_clock::now() > patience) {
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        std::this_thread::sleep_for(700ms);
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

    std::wstring folder_;
    std::wstring doc_;
    std::mutex mutex_;
    std::vector<FileEvent> events_;
    std::vector<std::string> paths_;
    std::unique_ptr<webview::FileWatch> watch_ =
        webview::make_file_watch([this](FileEvent event, const std::string& path) {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(event);
            paths_.push_back(path);
        });
};

TEST_F(FileWatchWin32, each_way_of_saving_is_reported_once_as_what_is_on_disk) {
    const std::wstring tmp = folder_ + L"\\Notes.md.tmp";
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::vector<FileEvent> expected;
    };
    const Case cases[] = {
        {"written in place",
         [&] {
             HANDLE file = CreateFileW(doc_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             DWORD written = 0;
             WriteFile(file, "# second\n", 9, &written, nullptr);
             std::this_thread::sleep_for(20ms);
             WriteFile(file, "more\n", 5, &written, nullptr);
             CloseHandle(file);
         },
         {FileEvent::Changed}},
        {"temporary file moved over it",
         [&] {
             write_text(tmp, "# third\n", CREATE_ALWAYS);
             MoveFileExW(tmp.c_str(), doc_.c_str(), MOVEFILE_REPLACE_EXISTING);
         },
         {FileEvent::Changed}},
        {"deleted and recreated",
         [&] {
             DeleteFileW(doc_.c_str());
             write_text(doc_, "# fourth\n", CREATE_NEW);
         },
         {FileEvent::Changed}},
        {"a burst of five saves",
         [&] {
             for (int i = 0; i < 5; ++i) {
                 write_text(doc_, "# save " + std::to_string(i) + "\n", CREATE_ALWAYS);
                 std::this_thread::sleep_for(10ms);
             }
         },
         {FileEvent::Changed}},
        {"deleted", [&] { DeleteFileW(doc_.c_str()); }, {FileEvent::Removed}},
        {"back after being deleted, its name in another case",
         [&] { write_text(folder_ + L"\\notes.MD", "# back\n", CREATE_NEW); },
         {FileEvent::Changed}},
        {"another file in the folder",
         [&] { write_text(folder_ + L"\\other.md", "x", CREATE_ALWAYS); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(events_during(c.edit, c.expected.size()), c.expected);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& path : paths_) {
        EXPECT_EQ(path, common::narrow_lossy(doc_));
    }
}

TEST_F(FileWatchWin32, watching_another_document_stops_reporting_the_first) {
    const std::wstring second = folder_ + L"\\other.md";
    ASSERT_TRUE(write_text(second, "# other\n", CREATE_ALWAYS));
    watch_->watch(common::narrow_lossy(second));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(events_during([&] { write_text(doc_, "# changed\n", CREATE_ALWAYS); }, 0),
              std::vector<FileEvent>{});
    EXPECT_EQ(events_during([&] { write_text(second, "# changed\n", CREATE_ALWAYS); }, 1),
              std::vector<FileEvent>{FileEvent::Changed});
}

}  // namespace

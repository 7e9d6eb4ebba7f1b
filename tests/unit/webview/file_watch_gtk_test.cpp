// The Linux document watcher against real file operations in the ways editors save: each burst
// is reported once, after it settles, as what is on the disk then.

#include "tests/unit/scratch_folder.h"

#include "webview/file_watch.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using webview::FileEvent;

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class FileWatchGtk : public ::testing::Test {
  protected:
    void SetUp() override {
        write_text(doc_, "# first\n");
        watch_->watch(doc_.string());
    }

    // Runs `edit` on another thread while the main context runs, waits (boundedly, a loaded
    // machine is slow) for `reports` reports, then for a quiet time in which a second report of
    // the same burst would show.
    std::vector<FileEvent> events_during(const std::function<void()>& edit, std::size_t reports) {
        events_.clear();
        std::atomic<bool> edited{false};
        std::thread editor([&] {
            edit();
            edited = true;
        });
        const auto iterate_until = [](const std::function<bool()>& done) {
            while (!done()) {
                g_main_context_iteration(nullptr, FALSE);
                std::this_thread::sleep_for(2ms);
            }
        };
        iterate_until([&] { return edited.load(); });
        editor.join();
        const auto patience = std::chrono::steady_clock::now() + 20s;
        iterate_until([&] {
            return events_.size() >= reports || std::chrono::steady_clock::now() > patience;
        });
        const auto quiet = std::chrono::steady_clock::now() + 900ms;
        iterate_until([&] { return std::chrono::steady_clock::now() > quiet; });
        return events_;
    }

    ScratchFolder scratch_;
    const fs::path doc_ = scratch_.path() / "notes.md";
    std::vector<FileEvent> events_;
    std::vector<std::string> paths_;
    std::unique_ptr<webview::FileWatch> watch_ =
        webview::make_file_watch([this](FileEvent event, const std::string& path) {
            events_.push_back(event);
            paths_.push_back(path);
        });
};

TEST_F(FileWatchGtk, each_way_of_saving_is_reported_once_as_what_is_on_disk) {
    const fs::path tmp = scratch_.path() / ".notes.md.swp";
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::vector<FileEvent> expected;
    };
    const Case cases[] = {
        {"written in place in two halves",
         [&] {
             std::ofstream out(doc_, std::ios::binary | std::ios::trunc);
             out << "# second\n" << std::flush;
             std::this_thread::sleep_for(60ms);
             out << "more text\n";
         },
         {FileEvent::Changed}},
        {"temporary file renamed over it",
         [&] {
             write_text(tmp, "# third\n");
             fs::rename(tmp, doc_);
         },
         {FileEvent::Changed}},
        {"deleted and recreated",
         [&] {
             fs::remove(doc_);
             std::this_thread::sleep_for(5ms);
             write_text(doc_, "# fourth\n");
         },
         {FileEvent::Changed}},
        {"a burst of five saves",
         [&] {
             for (int i = 0; i < 5; ++i) {
                 write_text(doc_, "# save " + std::to_string(i) + "\n");
                 std::this_thread::sleep_for(15ms);
             }
         },
         {FileEvent::Changed}},
        {"deleted", [&] { fs::remove(doc_); }, {FileEvent::Removed}},
        {"back after being deleted", [&] { write_text(doc_, "# back\n"); }, {FileEvent::Changed}},
        {"another file in the folder", [&] { write_text(scratch_.path() / "other.md", "x"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(events_during(c.edit, c.expected.size()), c.expected);
    }
    for (const std::string& path : paths_) {
        EXPECT_EQ(path, doc_.string());
    }
}

TEST_F(FileWatchGtk, watching_another_document_stops_reporting_the_first) {
    const fs::path second = scratch_.path() / "second.md";
    write_text(second, "# second\n");
    watch_->watch(second.string());
    EXPECT_EQ(events_during([&] { write_text(doc_, "# changed\n"); }, 0), std::vector<FileEvent>{});
    EXPECT_EQ(events_during([&] { write_text(second, "# changed\n"); }, 1),
              std::vector<FileEvent>{FileEvent::Changed});
    EXPECT_EQ(paths_.back(), second.string());
}

}  // namespace

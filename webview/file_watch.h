#pragma once
// Watches the open document for saves made by other programs. One implementation per host:
// file_watch_gtk.cpp (a GFileMonitor on the document) and file_watch_win32.cpp
// (ReadDirectoryChangesW on the document's folder, on a worker thread).
//
// Editors save in several ways: writing in place, writing a temporary file and renaming it over
// the document, deleting and recreating it, sometimes several times in a row. Each way is a
// burst of events, so the watcher waits for the burst to settle and then reports once, by what
// is on the disk at that moment: the document is there (changed) or it is not (removed).

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace webview {

enum class FileEvent { Changed, Removed };

// Called once per settled burst with the watched path as it was given. The GTK watcher calls it
// on the main thread, the Windows one on its worker thread: it must be safe from any thread.
using FileEventHandler = std::function<void(FileEvent event, const std::string& path)>;

// Quiet time after which a burst counts as settled. A write in place that has not been closed
// may still be under way, so it waits longer than a finished write, rename or removal. The
// gaps inside one editor's burst of saves stretch to some 60 ms on a busy machine: a shorter
// settle time reports such a burst (and the page reloads) twice.
inline constexpr std::chrono::milliseconds settle_after_write{250};
inline constexpr std::chrono::milliseconds settle_after_save{100};
// A document missing when a burst settles is most often between the two halves of a save that
// deletes and recreates it (on a busy machine the gap stretches): it is reported removed only
// when it is still missing this much later.
inline constexpr std::chrono::milliseconds settle_after_removal{500};

class FileWatch {
  public:
    virtual ~FileWatch() = default;
    // Watches `path` (a file) from now on instead of what was watched before; the same path
    // again keeps the running watch. A path that cannot be watched is skipped silently: the
    // reader still works, only without live updates.
    virtual void watch(const std::string& path) = 0;
};

std::unique_ptr<FileWatch> make_file_watch(FileEventHandler handler);

// The page call for an event: "window.quilloryFileChanged && window.quilloryFileChanged("…");"
// or the same with quilloryFileRemoved.
std::string file_event_script(FileEvent event, std::string_view path);

}  // namespace webview

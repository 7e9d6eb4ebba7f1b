// The document watcher on Linux: a GFileMonitor on the document's path. GLib watches the
// folder underneath and filters by name, so the monitor keeps working when an editor renames a
// new file over the document or deletes and recreates it. Events arrive on the main context;
// each one restarts a settle timer, and when the timer fires the watcher reports what is on
// the disk then (a missing document once it has stayed missing a while longer).

#include "webview/file_watch.h"

#include <gio/gio.h>

namespace webview {

namespace {

class GioFileWatch final : public FileWatch {
  public:
    explicit GioFileWatch(FileEventHandler handler) : handler_(std::move(handler)) {}
    ~GioFileWatch() override { stop(); }
    GioFileWatch(const GioFileWatch&) = delete;
    GioFileWatch& operator=(const GioFileWatch&) = delete;

    void watch(const std::string& path) override {
        if (monitor_ != nullptr && path == path_) {
            return;
        }
        stop();
        path_ = path;
        file_ = g_file_new_for_path(path.c_str());
        monitor_ = g_file_monitor_file(file_, G_FILE_MONITOR_NONE, nullptr, nullptr);
        if (monitor_ == nullptr) {
            return;
        }
        // Writes in place are reported at most this often; the settle timer does the rest.
        g_file_monitor_set_rate_limit(monitor_, 100);
        g_signal_connect(monitor_, "changed", G_CALLBACK(on_changed), this);
    }

  private:
    static void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
        auto* self = static_cast<GioFileWatch*>(data);
        switch (event) {
            case G_FILE_MONITOR_EVENT_CHANGED:
            case G_FILE_MONITOR_EVENT_CREATED:
                // The file may still be open for writing: wait for its close, or for quiet.
                self->settle(settle_after_write);
                break;
            case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
            case G_FILE_MONITOR_EVENT_DELETED:
            case G_FILE_MONITOR_EVENT_MOVED_IN:
            case G_FILE_MONITOR_EVENT_MOVED_OUT:
            case G_FILE_MONITOR_EVENT_RENAMED:
                self->settle(settle_after_save);
                break;
            default:
                break;  // attribute changes and unmounts leave the text as it is
        }
    }

    void settle(std::chrono::milliseconds wait) {
        if (timer_ != 0) {
            g_source_remove(timer_);
        }
        confirming_removal_ = false;
        timer_ = g_timeout_add(static_cast<guint>(wait.count()), on_settled, this);
    }

    static gboolean on_settled(gpointer data) {
        auto* self = static_cast<GioFileWatch*>(data);
        self->timer_ = 0;
        const bool present = g_file_query_file_type(self->file_, G_FILE_QUERY_INFO_NONE, nullptr) ==
                             G_FILE_TYPE_REGULAR;
        if (!present && !self->confirming_removal_) {
            self->confirming_removal_ = true;
            self->timer_ =
                g_timeout_add(static_cast<guint>(settle_after_removal.count()), on_settled, self);
            return G_SOURCE_REMOVE;
        }
        self->confirming_removal_ = false;
        self->handler_(present ? FileEvent::Changed : FileEvent::Removed, self->path_);
        return G_SOURCE_REMOVE;
    }

    void stop() {
        if (timer_ != 0) {
            g_source_remove(timer_);
            timer_ = 0;
        }
        confirming_removal_ = false;
        if (monitor_ != nullptr) {
            g_signal_handlers_disconnect_by_data(monitor_, this);
            g_file_monitor_cancel(monitor_);
            g_object_unref(monitor_);
            monitor_ = nullptr;
        }
        if (file_ != nullptr) {
            g_object_unref(file_);
            file_ = nullptr;
        }
    }

    FileEventHandler handler_;
    std::string path_;
    GFile* file_ = nullptr;
    GFileMonitor* monitor_ = nullptr;
    guint timer_ = 0;
    bool confirming_removal_ = false;  // the document was missing when the burst settled
};

}  // namespace

std::unique_ptr<FileWatch> make_file_watch(FileEventHandler handler) {
    return std::make_unique<GioFileWatch>(std::move(handler));
}

}  // namespace webview

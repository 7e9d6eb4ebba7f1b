#pragma once
// The first document, read and rendered on a worker thread while the page loads, so that the
// page's first readPath need not wait for it.

#include "document/document_json.h"

#include <cstddef>
#include <future>
#include <mutex>
#include <optional>
#include <string>

namespace app {

class DocumentPrefetch {
  public:
    // Starts the work; when no thread can be started there is simply nothing to take.
    explicit DocumentPrefetch(std::string path);

    // Blocks until the work has ended (it is short: one read and one render).
    void wait() const;

    // The readPath record for `path` when it is the prefetched document and the file still
    // holds the text that was rendered; otherwise nothing, and the caller reads it afresh.
    // Answers once: later reads of the same path always go to the file.
    std::optional<document::DocumentJson> take(const std::string& path);

  private:
    // The text itself is not kept: its size and hash tell a changed file well enough.
    struct Rendered {
        std::size_t size = 0;
        std::size_t hash = 0;
        document::DocumentJson record;
    };
    std::string path_;
    std::mutex taking_;
    std::future<std::optional<Rendered>> work_;
};

}  // namespace app

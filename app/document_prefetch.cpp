#include "app/document_prefetch.h"

#include "document/document_json.h"
#include "document/read_file.h"

#include "app/answer_limit.h"

#include <functional>
#include <string_view>
#include <system_error>
#include <utility>

namespace app {

DocumentPrefetch::DocumentPrefetch(std::string path) : path_(std::move(path)) {
    try {
        work_ = std::async(std::launch::async, [path = path_]() -> std::optional<Rendered> {
            // Refused unread by readPath: rendering it would only take memory.
            if (larger_than(path, max_document_answer_bytes)) {
                return std::nullopt;
            }
            try {
                auto text = document::read_file(path);
                if (!text) {
                    return std::nullopt;
                }
                const std::size_t size = text->size();
                const std::size_t hash = std::hash<std::string_view>{}(*text);
                document::DocumentJson record = document::render_document_json(path, *text);
                return Rendered{size, hash, std::move(record)};
            } catch (const std::bad_alloc&) {
                return std::nullopt;
            }
        });
    } catch (const std::system_error&) {
        // No worker: readPath does the work itself.
    }
}

void DocumentPrefetch::wait() const {
    if (work_.valid()) {
        work_.wait();
    }
}

std::optional<document::DocumentJson> DocumentPrefetch::take(const std::string& path) {
    // Reads run on threads of their own: two may ask at once.
    const std::lock_guard lock(taking_);
    if (path != path_ || !work_.valid()) {
        return std::nullopt;
    }
    std::optional<Rendered> rendered = work_.get();
    if (!rendered) {
        return std::nullopt;
    }
    // The file may have changed since: only the very text that was rendered counts.
    const auto now = document::read_file(path);
    if (!now || now->size() != rendered->size ||
        std::hash<std::string_view>{}(*now) != rendered->hash) {
        return std::nullopt;
    }
    return std::move(rendered->record);
}

}  // namespace app

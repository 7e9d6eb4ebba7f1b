#include "app/document_parts.h"

#include "app/free_memory.h"

#include <new>
#include <string_view>

namespace app {

namespace {

// How far past the size a part may run to end after a line break.
constexpr std::size_t line_break_reach = std::size_t{16} << 10;

// Whether the backslash at `at` starts an escape rather than ending one.
bool escaping(const std::string& text, std::size_t at) {
    std::size_t run = 0;
    while (run < at && text[at - run - 1] == '\\') {
        ++run;
    }
    return run % 2 == 0;
}

// Whether a part may start at `at`: not inside an escape or a UTF-8 sequence. Only the few bytes
// before it are read, so a cut costs the same wherever it falls.
bool starts_unit(const std::string& text, std::size_t from, std::size_t at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        return false;
    }
    // The nearest escape that begins in the five bytes before decides: `at` is inside it or
    // past it.
    for (std::size_t back = 1; back <= 5 && back <= at - from; ++back) {
        const std::size_t slash = at - back;
        if (text[slash] == '\\' && escaping(text, slash)) {
            return back >= (text[slash + 1] == 'u' ? 6 : 2);
        }
    }
    return true;
}

}  // namespace

std::size_t json_part_end(const std::string& text, std::size_t from, std::size_t end,
                          std::size_t size) {
    if (end - from <= size) {
        return end;
    }
    std::size_t at = from + size;
    const std::size_t reach = at + line_break_reach < end ? at + line_break_reach : end;
    for (std::size_t look = at; look + 1 < reach; ++look) {
        if (text[look] == '\\' && text[look + 1] == 'n' && escaping(text, look)) {
            return look + 2;
        }
    }
    while (at < end && !starts_unit(text, from, at)) {
        ++at;
    }
    return at;
}

std::string DocumentParts::answer(document::DocumentJson record, bool keep) {
    const std::lock_guard lock(mutex_);
    const std::size_t begin = record.html_begin;
    const std::size_t end = record.html_end;
    if (!record.readable || end <= begin || end - begin <= first_part_bytes ||
        record.text.size() <= end || record.text.back() != '}') {
        // A read that failed leaves the page's document as it is, and so the rest of it here.
        if (keep && record.readable) {
            text_.clear();
            text_.shrink_to_fit();
            cuts_.clear();
        }
        return std::move(record.text);
    }
    try {
        std::vector<std::size_t> cuts{json_part_end(record.text, begin, end, first_part_bytes)};
        while (cuts.back() < end) {
            cuts.push_back(json_part_end(record.text, cuts.back(), end, part_bytes));
        }
        const std::uint64_t stream = ++stream_;
        const std::string_view text(record.text);
        std::string head;
        head.reserve(cuts.front() + (text.size() - end) + 64);
        head.append(text.substr(0, cuts.front()));
        head.append(text.substr(end, text.size() - end - 1));
        head += ",\"htmlStream\":" + std::to_string(stream);
        head += ",\"htmlParts\":" + std::to_string(cuts.size() - 1) + '}';
        if (keep) {
            text_ = std::move(record.text);
            cuts_ = std::move(cuts);
        }
        return head;
    } catch (const std::bad_alloc&) {
        // Too little memory to part it: the record goes whole, as it would have.
        return std::move(record.text);
    }
}

std::string DocumentParts::part(std::uint64_t stream, std::uint64_t index) {
    std::string json;
    {
        const std::lock_guard lock(mutex_);
        if (stream != stream_ || cuts_.empty() || index == 0 || index >= cuts_.size()) {
            return "null";
        }
        const std::size_t from = cuts_[index - 1];
        const std::size_t to = cuts_[index];
        try {
            // Room for the answer script around it, which is then written in place.
            json.reserve(to - from + 256);
        } catch (const std::bad_alloc&) {
            return "null";  // the page ends the document as one it could not get whole
        }
        json += '"';
        json.append(text_, from, to - from);
        json += '"';
        if (index + 1 < cuts_.size()) {
            return json;
        }
        text_.clear();
        text_.shrink_to_fit();
        cuts_.clear();
    }
    // The whole document is on its way to the page: what its render and record took goes back.
    return_free_memory();
    return json;
}

}  // namespace app

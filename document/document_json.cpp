#include "document/document_json.h"

#include "document/read_file.h"
#include "document/toc.h"
#include "document/word_count.h"

#include "common/json.h"
#include "common/utf8.h"
#include "render/byte_scan.h"
#include "render/events.h"
#include "render/html_pieces.h"
#include "render/markdown.h"

#include <array>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace document {

namespace {

// Below this size a thread costs more than the work it would take over.
constexpr std::size_t beside_from = std::size_t{1} << 20;

// 0xFF in each byte of v that is a control character, a quote, a backslash or non-ASCII: as
// signed bytes, the control characters and the non-ASCII bytes are all below a space.
inline render::detail::Bytes16 needs_care16(render::detail::Bytes16 v) {
    using Signed16 = std::int8_t __attribute__((vector_size(16)));
    const auto below_space = reinterpret_cast<render::detail::Bytes16>(
        reinterpret_cast<Signed16>(v) < static_cast<std::int8_t>(' '));
    return below_space | render::detail::equal16(v, '"') | render::detail::equal16(v, '\\');
}

// The escapes the serializer writes; 0 for a byte copied as it is, 'u' for \u00XX.
constexpr auto escapes = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 0x20; ++c) {
        t[static_cast<std::size_t>(c)] = 'u';
    }
    t['\b'] = 'b';
    t['\t'] = 't';
    t['\n'] = 'n';
    t['\f'] = 'f';
    t['\r'] = 'r';
    t['"'] = '"';
    t['\\'] = '\\';
    return t;
}();

// Length of the valid UTF-8 sequence at text[i] (a byte of 0x80 or more), or 0. The two- and
// three-byte forms that make up nearly all text are checked here; the rest by the full rules.
std::size_t multi_byte_length(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const std::size_t left = text.size() - i;
    const auto cont = [&](std::size_t k) {
        return (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    };
    if (b0 >= 0xC2 && b0 <= 0xDF && left >= 2 && cont(1)) {
        return 2;
    }
    if (b0 >= 0xE1 && b0 <= 0xEC && left >= 3 && cont(1) && cont(2)) {
        return 3;
    }
    return common::utf8_sequence_length(text, i);
}

// Room write_valid_json_chars needs for a text: the longest escape is six bytes for one, and
// a block of sixteen is stored whole even where fewer bytes of it are left.
constexpr std::size_t json_room(std::size_t size) {
    return 6 * size + 16;
}

// The fast way: the inside of a JSON string written from out on, json_room(text.size()) bytes
// of room; the end of what it wrote, or nullptr at the first invalid UTF-8 sequence. Plain
// runs go over sixteen bytes at a time: a block is stored whole, and after each escape in it
// the rest of its half is stored again, one place on.
char* write_valid_json_chars(std::string_view text, char* out) {
    static constexpr char hex[] = "0123456789abcdef";
    const std::size_t n = text.size();
    const char* const data = text.data();
    std::size_t i = 0;
    const auto write_escape = [&](unsigned char c) {
        const char e = escapes[c];
        if (e == 0) {
            *out++ = static_cast<char>(c);
        } else if (e == 'u') {
            const char code[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            std::memcpy(out, code, sizeof code);
            out += sizeof code;
        } else {
            out[0] = '\\';
            out[1] = e;
            out += 2;
        }
    };
    // The character at data[i], of 0x80 or more; false when it is not valid UTF-8.
    const auto copy_multi_byte = [&] {
        const std::size_t len = multi_byte_length(text, i);
        for (std::size_t k = 0; k < len; ++k) {
            out[k] = data[i + k];
        }
        i += len;
        out += len;
        return len != 0;
    };
    // Eight bytes w at data[i], already stored at out, with care 0xFF in each byte that needs
    // it. Ends at the end of the eight (Done) or past a character running on beyond them.
    enum class Half { Done, Moved, Invalid };
    const auto finish_half = [&](std::uint64_t w, std::uint64_t care) {
        std::size_t lane = 0;  // the bytes of w already written
        while (care != 0) {
            const auto k = static_cast<std::size_t>(std::countr_zero(care)) / 8;
            i += k - lane;
            out += k - lane;
            const auto c = static_cast<unsigned char>(data[i]);
            if (c >= 0x80) {
                return copy_multi_byte() ? Half::Moved : Half::Invalid;
            }
            write_escape(c);
            ++i;
            lane = k + 1;
            care &= ~std::uint64_t{0} << (8 * k) << 8;
            if (lane == 8) {
                return Half::Done;
            }
            const std::uint64_t rest = w >> (8 * lane);
            std::memcpy(out, &rest, 8);
        }
        i += 8 - lane;
        out += 8 - lane;
        return Half::Done;
    };
    while (n - i >= 16) {
        const render::detail::Bytes16 v = render::detail::load16(data + i);
        std::memcpy(out, &v, sizeof v);
        const render::detail::Bytes16 care = needs_care16(v);
        std::uint64_t care_low;
        std::uint64_t care_high;
        std::memcpy(&care_low, &care, 8);
        std::memcpy(&care_high, reinterpret_cast<const char*>(&care) + 8, 8);
        if ((care_low | care_high) == 0) {
            i += 16;
            out += 16;
            continue;
        }
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, &v, 8);
        std::memcpy(&high, reinterpret_cast<const char*>(&v) + 8, 8);
        Half done = finish_half(low, care_low);
        if (done == Half::Done) {
            // The escapes before it moved the second half along.
            std::memcpy(out, &high, 8);
            done = finish_half(high, care_high);
        }
        if (done == Half::Invalid) {
            return nullptr;
        }
    }
    while (i < n) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x80) {
            write_escape(c);
            ++i;
        } else if (!copy_multi_byte()) {
            return nullptr;
        }
    }
    return out;
}

void append_json_string(std::string_view text, std::string& out) {
    out.push_back('"');
    append_json_chars(text, out);
    out.push_back('"');
}

// The HTML's pieces as JSON string characters, handed to out in order. On a large document a
// thread of its own escapes and writes them while the parse goes on; the pieces wait for it in
// a few buffers, each used again once written.
class JsonPieces {
  public:
    JsonPieces(const JsonOutput& out, bool beside) : out_(out) {
        if (!beside) {
            return;
        }
        // Each buffer is waiting, being written, being filled or spare.
        spare_.reserve(max_waiting + 2);
        try {
            writer_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the pieces are written as they come.
        }
    }
    JsonPieces(const JsonPieces&) = delete;
    JsonPieces& operator=(const JsonPieces&) = delete;
    // Unfinished (the parse failed): what still waits is dropped.
    ~JsonPieces() {
        if (writer_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                waiting_.clear();
                done_ = true;
            }
            changed_.notify_all();
            writer_.join();
        }
    }

    void add(std::string_view piece) {
        if (!writer_.joinable()) {
            write(piece);
            return;
        }
        std::string buffer;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return waiting_.size() < max_waiting || failure_; });
            if (failure_) {
                return;  // finish tells
            }
            if (!spare_.empty()) {
                buffer = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        buffer.assign(piece);
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(buffer));
        }
        changed_.notify_all();
    }

    // Returns once every piece is written; throws what writing one threw.
    void finish() {
        if (!writer_.joinable()) {
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        writer_.join();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    // Enough to keep the writer busy while the parse makes the next piece.
    static constexpr std::size_t max_waiting = 4;

    void write(std::string_view piece) {
        // The room for a piece's escapes is kept from piece to piece, never cleared, so it is
        // filled once rather than for every piece.
        if (room_.size() < json_room(piece.size())) {
            room_.resize(json_room(piece.size()));
        }
        if (const char* end = write_valid_json_chars(piece, room_.data())) {
            out_(std::string_view(room_.data(), static_cast<std::size_t>(end - room_.data())));
            return;
        }
        rare_.clear();
        append_json_chars(piece, rare_);
        out_(rare_);
    }

    void run() {
        try {
            for (;;) {
                std::string piece;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return !waiting_.empty() || done_; });
                    if (waiting_.empty()) {
                        return;
                    }
                    piece = std::move(waiting_.front());
                    waiting_.pop_front();
                }
                changed_.notify_all();
                write(piece);
                const std::lock_guard lock(mutex_);
                spare_.push_back(std::move(piece));
            }
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
            }
            changed_.notify_all();
        }
    }

    const JsonOutput& out_;
    std::string room_;
    std::string rare_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::vector<std::string> spare_;
    bool done_ = false;
    std::exception_ptr failure_;
    std::thread writer_;
};

}  // namespace

void append_json_chars(std::string_view text, std::string& out) {
    const std::size_t mark = out.size();
    out.resize(mark + json_room(text.size()));
    if (const char* end = write_valid_json_chars(text, out.data() + mark)) {
        out.resize(static_cast<std::size_t>(end - out.data()));
        return;
    }
    // Rare: let the serializer itself place the replacements, so the text is the same.
    out.resize(mark);
    const std::string quoted = common::Json(std::string(text))
                                   .dump(-1, ' ', false, common::Json::error_handler_t::replace);
    out.append(quoted, 1, quoted.size() - 2);
}

bool write_document_json(const std::string& file_path, std::string_view text,
                         const JsonOutput& out) {
    if (!common::is_valid_utf8(text)) {
        out(read_failure_json(ReadFailure::NotUtf8));
        return false;
    }
    try {
        std::string head = "{\"filePath\":";
        append_json_string(file_path, head);
        head += ",\"html\":\"";
        out(head);

        // The word count reads only the source: on a large document it runs beside the parse.
        std::uint64_t words = 0;
        std::jthread counter;
        if (text.size() >= beside_from) {
            try {
                counter = std::jthread([&words, text] { words = count_source_words(text); });
            } catch (const std::system_error&) {
                // No thread to be had: counted below instead.
            }
        }
        if (!counter.joinable()) {
            words = count_source_words(text);
        }

        // The HTML goes out as JSON string characters, piece by piece, while the parse runs.
        JsonPieces pieces(out, text.size() >= beside_from);
        TocBuilder toc;
        render::HtmlPieces html([&pieces](std::string_view piece) { pieces.add(piece); }, &toc);
        TocFanOut both(toc, html);
        render::parse(text, render::Options::reader(), both);
        html.finish();
        pieces.finish();

        std::string tail = "\",\"toc\":[";
        bool first = true;
        for (const TocEntry& e : toc.take()) {
            tail += first ? "{\"id\":" : ",{\"id\":";
            first = false;
            append_json_string(e.id, tail);
            tail += ",\"level\":";
            tail += std::to_string(e.level);
            tail += ",\"text\":";
            append_json_string(e.text, tail);
            tail += '}';
        }
        if (counter.joinable()) {
            counter.join();
        }
        tail += "],\"wordCount\":";
        tail += std::to_string(words);
        tail += '}';
        out(tail);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

DocumentJson read_failure(ReadFailure failure) {
    return {read_failure_json(failure), false, failure};
}

}  // namespace

DocumentJson render_document_json(const std::string& file_path, std::string_view text) {
    try {
        DocumentJson record;
        // A record usually runs to under twice its source; pages of the room never written
        // are never touched, so the spare costs no memory.
        record.text.reserve(2 * text.size() + 6 * file_path.size() + 256);
        std::size_t last_piece = 0;
        record.readable =
            write_document_json(file_path, text, [&record, &last_piece](std::string_view piece) {
                last_piece = record.text.size();
                record.text += piece;
                if (record.html_begin == 0) {
                    record.html_begin = record.text.size();
                }
            });
        if (record.readable) {
            record.html_end = last_piece;
            return record;
        }
        // Valid text that gave no record ran out of memory part-way.
        return read_failure(common::is_valid_utf8(text) ? ReadFailure::TooLarge
                                                        : ReadFailure::NotUtf8);
    } catch (const std::bad_alloc&) {
        return read_failure(ReadFailure::TooLarge);
    }
}

DocumentJson load_document_json(const std::string& path) {
    try {
        const auto text = read_file(path);
        if (!text) {
            return read_failure(text.error());
        }
        return render_document_json(path, *text);
    } catch (const std::bad_alloc&) {
        return read_failure(ReadFailure::TooLarge);
    }
}

}  // namespace document

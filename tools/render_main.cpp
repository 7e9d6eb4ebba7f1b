// quillory-render: renders one Markdown file from the command line.
//   quillory-render [--html] [--commonmark] FILE     (FILE "-" reads standard input)

#include "render/events.h"
#include "render/html_writer.h"
#include "render/markdown.h"
#include "render/read_file.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Output { Html };

struct Arguments {
    Output output = Output::Html;
    bool commonmark = false;
    std::string path;
};

std::optional<Arguments> parse_arguments(int argc, char** argv, std::string& error) {
    Arguments args;
    bool have_path = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--html") {
            args.output = Output::Html;
        } else if (a == "--commonmark") {
            args.commonmark = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        } else if (!have_path) {
            args.path = a;
            have_path = true;
        } else {
            error = "only one file may be given";
            return std::nullopt;
        }
    }
    if (!have_path) {
        error = "usage: quillory-render [--html] [--commonmark] FILE";
        return std::nullopt;
    }
    return args;
}

// Standard input is read in large blocks until it ends.
std::optional<std::string> read_stream(std::FILE* f) {
    std::string text;
    constexpr std::size_t block = 1 << 16;
    std::size_t used = 0;
    while (true) {
        text.resize(used + block);
        std::size_t got = std::fread(text.data() + used, 1, block, f);
        used += got;
        if (got < block) {
            break;
        }
    }
    bool failed = std::ferror(f) != 0;
    text.resize(used);
    if (failed) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> read_input(const std::string& path) {
    if (path == "-") {
        return read_stream(stdin);
    }
    auto text = render::read_file(path);
    if (!text) {
        return std::nullopt;
    }
    return std::move(*text);
}

// Writes the HTML to standard output as it is made, so a large document never sits in memory
// twice. The last byte stays in the buffer: the writer looks at it to decide on line feeds.
class StreamingHtml : public render::EventSink {
  public:
    StreamingHtml() : writer_(buffer_) { buffer_.reserve(flush_at + 4096); }
    void on_event(const render::Event& event) override {
        writer_.on_event(event);
        if (buffer_.size() >= flush_at) {
            std::fwrite(buffer_.data(), 1, buffer_.size() - 1, stdout);
            buffer_.erase(0, buffer_.size() - 1);
        }
    }
    void finish() { std::fwrite(buffer_.data(), 1, buffer_.size(), stdout); }

  private:
    static constexpr std::size_t flush_at = 1 << 16;
    std::string buffer_;
    render::HtmlWriter writer_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<Arguments> args = parse_arguments(argc, argv, error);
    if (!args) {
        std::fprintf(stderr, "quillory-render: %s\n", error.c_str());
        return 1;
    }
    std::optional<std::string> text = read_input(args->path);
    if (!text) {
        std::fprintf(stderr, "quillory-render: cannot read %s\n", args->path.c_str());
        return 1;
    }
    render::Options options =
        args->commonmark ? render::Options::commonmark() : render::Options::reader();
    StreamingHtml html;
    render::parse(*text, options, html);
    html.finish();
    return std::fflush(stdout) == 0 ? 0 : 1;
}

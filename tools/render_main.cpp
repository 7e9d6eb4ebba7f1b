// quillory-render: renders one Markdown file from the command line.
//   quillory-render [--json | --html | --page] [--commonmark] FILE   (FILE "-" reads standard
//   input)
//
// --json (the default): the reader's document record, compact, then a line feed; an unreadable
//   file prints the read-failure object and exits with status 1.
// --html: the HTML fragment exactly. --page: a standalone HTML document of the fragment, styled
//   with the reader's stylesheet. --commonmark turns every extension off (--html and --page).

#include "tools/console.h"

#include "render/document_json.h"
#include "render/escape.h"
#include "render/events.h"
#include "render/html_pieces.h"
#include "render/markdown.h"
#include "render/read_file.h"
#include "render/utf8.h"
#include "ui/page_texts.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Output { Json, Html, Page };

struct Arguments {
    Output output = Output::Json;
    bool commonmark = false;
    std::string path;
};

std::optional<Arguments> parse_arguments(const std::vector<std::string>& argv, std::string& error) {
    Arguments args;
    bool have_path = false;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view a = argv[i];
        if (a == "--json") {
            args.output = Output::Json;
        } else if (a == "--html") {
            args.output = Output::Html;
        } else if (a == "--page") {
            args.output = Output::Page;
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
        error = "usage: quillory-render [--json | --html | --page] [--commonmark] FILE";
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

// Scripts in the document's raw HTML must not run when the page is opened in a browser: the
// policy allows the inline stylesheet and images only.
constexpr std::string_view page_policy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src * data:; media-src *";

void write_page(const std::string& path, const std::string& html) {
    std::string page =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    page += page_policy;
    page += "\">\n<title>";
    const std::size_t slash = path.find_last_of("/\\");
    render::escape_text(slash == std::string::npos ? path : path.substr(slash + 1), page);
    page += "</title>\n<style>\n";
    for (std::string_view chunk : ui::texts::pieces[1]) {  // the stylesheet
        page += chunk;
    }
    page +=
        "</style>\n</head>\n<body>\n<main class=\"content-wrap\">\n"
        "<article id=\"content\" class=\"content\">\n";
    std::fwrite(page.data(), 1, page.size(), stdout);
    std::fwrite(html.data(), 1, html.size(), stdout);
    constexpr std::string_view end = "</article>\n</main>\n</body>\n</html>\n";
    std::fwrite(end.data(), 1, end.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    tools::use_binary_standard_streams();
    std::string error;
    std::optional<Arguments> args = parse_arguments(tools::program_arguments(argc, argv), error);
    if (!args) {
        std::fprintf(stderr, "quillory-render: %s\n", error.c_str());
        return 1;
    }
    std::optional<std::string> text = read_input(args->path);
    if (args->output == Output::Json) {
        // The record goes out as the parse makes it, so its HTML is never held in memory whole.
        const auto write = [](std::string_view piece) {
            std::fwrite(piece.data(), 1, piece.size(), stdout);
        };
        bool ok = false;
        if (text) {
            ok = render::write_document_json(args->path, *text, write);
            if (!ok && render::utf8::is_valid(*text)) {
                // Not the read failure: memory ran out with the record partly written.
                std::fprintf(stderr, "quillory-render: out of memory; the record is incomplete\n");
            }
        } else {
            write(render::read_failure_json);
        }
        write("\n");
        return std::fflush(stdout) == 0 && ok ? 0 : 1;
    }
    if (!text) {
        std::fprintf(stderr, "quillory-render: cannot read %s\n", args->path.c_str());
        return 1;
    }
    render::Options options =
        args->commonmark ? render::Options::commonmark() : render::Options::reader();
    if (args->output == Output::Page) {
        write_page(args->path, render::markdown_to_html(*text, options));
    } else {
        // The HTML goes out as it is made, so a large document never sits in memory twice.
        render::HtmlPieces html(
            [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
        render::parse(*text, options, html);
        html.finish();
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

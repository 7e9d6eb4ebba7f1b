// quillory-render: renders one Markdown file from the command line.
//   quillory-render [--json | --html | --page] [--commonmark] FILE   (FILE "-" reads standard
//   input); --help and --version answer on standard output; misuse prints the usage on
//   standard error and exits with status 2.
//
// --json (the default): the reader's document record, compact, then a line feed; an unreadable
//   file prints the read-failure object and exits with status 1. In every mode an unreadable
//   file (not UTF-8 text included) is named on standard error with the reason.
// --html: the HTML fragment exactly. --page: a standalone HTML document of what the reader
//   shows of the fragment (no script, frame, form, media or page-level markup), styled with the
//   reader's stylesheet. --commonmark turns every extension off (--html and --page).

#include "document/document.h"
#include "document/document_json.h"
#include "document/read_file.h"
#include "document/toc.h"
#include "tools/console.h"
#include "tools/page_sanitizer.h"

#include "common/utf8.h"
#include "common/version.h"
#include "render/escape.h"
#include "render/events.h"
#include "render/html_pieces.h"
#include "render/markdown.h"
#include "ui/page_texts.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Output { Json, Html, Page };

constexpr std::string_view usage_text =
    "Usage: quillory-render [--json | --html | --page] [--commonmark] FILE\n"
    "Renders a Markdown file (\"-\" reads standard input) to standard output.\n"
    "\n"
    "Options:\n"
    "  --json         the reader's document record as JSON (the default)\n"
    "  --html         the HTML fragment\n"
    "  --page         a standalone HTML page of what the reader shows, with its stylesheet\n"
    "  --commonmark   plain CommonMark, every extension off (with --html or --page)\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             end of options: a FILE beginning with \"-\" follows\n";

enum class Action { Render, Help, Version };

struct Arguments {
    Action action = Action::Render;
    Output output = Output::Json;
    bool commonmark = false;
    std::string path;
};

std::string_view output_option(Output output) {
    switch (output) {
        case Output::Json:
            return "--json";
        case Output::Html:
            return "--html";
        case Output::Page:
            return "--page";
    }
    return "";
}

// Misuse (an unknown option, options that contradict each other, no file or two) answers
// nullopt with the reason in `error`.
std::optional<Arguments> parse_arguments(const std::vector<std::string>& argv, std::string& error) {
    Arguments args;
    std::optional<Output> output;
    bool help = false;
    bool version = false;
    bool options_ended = false;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        std::optional<Output> asked;
        if (options_ended || a == "-" || !a.starts_with("-")) {
            files.push_back(a);
        } else if (a == "--") {
            options_ended = true;
        } else if (a == "--json") {
            asked = Output::Json;
        } else if (a == "--html") {
            asked = Output::Html;
        } else if (a == "--page") {
            asked = Output::Page;
        } else if (a == "--commonmark") {
            args.commonmark = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version" || a == "-V") {
            version = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (asked && output && *asked != *output) {
            error = std::string(output_option(*output)) + " and " + a + " cannot be given together";
            return std::nullopt;
        }
        if (asked) {
            output = asked;
        }
    }
    if (help && version) {
        error = "--help and --version cannot be given together";
        return std::nullopt;
    }
    if (help || version) {
        args.action = help ? Action::Help : Action::Version;
        return args;
    }
    args.output = output.value_or(Output::Json);
    if (args.commonmark && args.output == Output::Json) {
        // The record is always the reader's rendering; dropping the option would mislead.
        error = "--commonmark needs --html or --page";
        return std::nullopt;
    }
    if (files.size() != 1) {
        error = files.empty() ? "no file given" : "only one file may be given";
        return std::nullopt;
    }
    args.path = files.front();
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

common::Result<std::string, document::ReadFailure> read_input(const std::string& path) {
    if (path == "-") {
        if (std::optional<std::string> text = read_stream(stdin)) {
            return std::move(*text);
        }
        return common::fail(document::ReadFailure::Unreadable);
    }
    return document::read_file(path);
}

// Why a file gave nothing, in words, after "cannot read FILE: ".
std::string_view failure_words(document::ReadFailure failure) {
    switch (failure) {
        case document::ReadFailure::NotFound:
            return "not found";
        case document::ReadFailure::Folder:
            return "it is a folder";
        case document::ReadFailure::NoPermission:
            return "permission denied";
        case document::ReadFailure::NotUtf8:
            return "not UTF-8 text";
        case document::ReadFailure::TooLarge:
            return "too large to hold in memory";
        case document::ReadFailure::Unreadable:
            break;
    }
    return "not a readable file";
}

// The page carries the document as the reader shows it (page_sanitizer.h); the policy also keeps
// anything left from running or loading more than pictures: no script, base, form, media or
// frame.
constexpr std::string_view page_policy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src * data:; media-src 'none'; "
    "frame-src 'none'; child-src 'none'; object-src 'none'; form-action 'none'; base-uri 'none'";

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
    const std::string kept = tools::sanitize_document_html(html);
    std::fwrite(kept.data(), 1, kept.size(), stdout);
    constexpr std::string_view end = "</article>\n</main>\n</body>\n</html>\n";
    std::fwrite(end.data(), 1, end.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    tools::use_binary_standard_streams();
    std::string error;
    std::optional<Arguments> args = parse_arguments(tools::program_arguments(argc, argv), error);
    if (!args) {
        std::fprintf(stderr, "quillory-render: %s\n%.*s", error.c_str(),
                     static_cast<int>(usage_text.size()), usage_text.data());
        return 2;
    }
    if (args->action != Action::Render) {
        if (args->action == Action::Help) {
            std::fwrite(usage_text.data(), 1, usage_text.size(), stdout);
        } else {
            std::printf("quillory-render (Tervo Quillory) %.*s\n",
                        static_cast<int>(common::program_version.size()),
                        common::program_version.data());
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    auto text = read_input(args->path);
    if (text && !common::is_valid_utf8(*text)) {
        if (args->output == Output::Json) {
            // The record is the reader's view of the file, and the reader refuses it.
            text = common::fail(document::ReadFailure::NotUtf8);
        } else {
            // HTML is written as CommonMark asks: U+FFFD for each ill-formed sequence.
            text = common::replace_invalid_utf8(*text);
        }
    }
    if (!text) {
        std::fprintf(stderr, "quillory-render: cannot read %s: %.*s\n", args->path.c_str(),
                     static_cast<int>(failure_words(text.error()).size()),
                     failure_words(text.error()).data());
        if (args->output == Output::Json) {
            std::printf("%s\n", document::read_failure_json(text.error()).c_str());
        }
        std::fflush(stdout);
        return 1;
    }
    if (args->output == Output::Json) {
        // The record goes out as the parse makes it, so its HTML is never held in memory whole.
        const bool ok = document::write_document_json(
            args->path, *text,
            [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
        if (!ok) {
            std::fprintf(stderr, "quillory-render: out of memory; the record is incomplete\n");
        }
        std::fputc('\n', stdout);
        return std::fflush(stdout) == 0 && ok ? 0 : 1;
    }
    if (args->output == Output::Page) {
        write_page(args->path, args->commonmark
                                   ? render::markdown_to_html(*text, render::Options::commonmark())
                                   : document::render_markdown(*text).html);
    } else if (args->commonmark) {
        // The HTML goes out as it is made, so a large document never sits in memory twice.
        render::HtmlPieces html(
            [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
        render::parse(*text, render::Options::commonmark(), html);
        html.finish();
    } else {
        // The reader's dialect: the contents builder names each heading's anchor.
        document::TocBuilder toc;
        render::HtmlPieces html(
            [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); },
            &toc);
        document::TocFanOut both(toc, html);
        render::parse(*text, render::Options::reader(), both);
        html.finish();
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// quillory-render: renders one Markdown file from the command line.
//   quillory-render [--html] [--commonmark] FILE     (FILE "-" reads standard input)

#include "render/markdown.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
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

std::optional<std::string> read_input(const std::string& path) {
    if (path == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        if (std::cin.bad()) {
            return std::nullopt;
        }
        return std::move(s).str();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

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
    std::string html = render::markdown_to_html(*text, options);
    std::fwrite(html.data(), 1, html.size(), stdout);
    return 0;
}

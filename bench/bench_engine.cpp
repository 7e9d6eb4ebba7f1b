// In-process timing of our engine on one file.
//
//   bench_engine [--readpath | --readpath-value] [--repeat N] FILE
//
// Default: markdown_to_html with every extension off, on the file's text read once.
// --readpath: the reader's whole document load per run (read, validate, parse, HTML, contents,
// word count, JSON text), written straight as text. --readpath-value: the same record built as
// a JSON value first and then dumped. Prints the best time in seconds, the peak resident size
// in bytes and the output size.

#include "common/json.h"
#include "render/document.h"
#include "render/document_json.h"
#include "render/markdown.h"
#include "render/read_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

int main(int argc, char** argv) {
    enum class Mode { Html, ReadPath, ReadPathValue } mode = Mode::Html;
    int repeat = 1;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--readpath") == 0) {
            mode = Mode::ReadPath;
        } else if (std::strcmp(argv[i], "--readpath-value") == 0) {
            mode = Mode::ReadPathValue;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            path = argv[i];
        }
    }
    if (path == nullptr) {
        std::fprintf(stderr,
                     "usage: bench_engine [--readpath | --readpath-value] [--repeat N] FILE\n");
        return 2;
    }
    std::string text;
    if (mode == Mode::Html) {
        auto read = render::read_file(path);
        if (!read) {
            std::fprintf(stderr, "bench_engine: cannot read %s\n", path);
            return 1;
        }
        text = std::move(*read);
    }
    double best = 1e30;
    std::size_t out_size = 0;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        switch (mode) {
            case Mode::Html:
                out_size = render::markdown_to_html(text, render::Options::commonmark()).size();
                break;
            case Mode::ReadPath:
                out_size = render::load_document_json(path).size();
                break;
            case Mode::ReadPathValue:
                out_size = render::load_document(path)
                               .dump(-1, ' ', false, common::Json::error_handler_t::replace)
                               .size();
                break;
        }
        const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0;
        best = std::min(best, t.count());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.6f %ld %zu\n", best, usage.ru_maxrss * 1024L, out_size);
    return 0;
}

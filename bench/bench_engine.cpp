// In-process timing of our engine on one file.
//
//   bench_engine [--readpath] [--repeat N] FILE
//
// Default: markdown_to_html with every extension off, on the file's text read once.
// --readpath: the reader's whole document load per run (read, validate, parse, HTML, contents,
// word count, JSON text). Prints the best time in seconds, then the peak resident size in bytes.

#include "render/document.h"
#include "render/markdown.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

int main(int argc, char** argv) {
    bool readpath = false;
    int repeat = 1;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--readpath") == 0) {
            readpath = true;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            path = argv[i];
        }
    }
    if (path == nullptr) {
        std::fprintf(stderr, "usage: bench_engine [--readpath] [--repeat N] FILE\n");
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "bench_engine: cannot read %s\n", path);
        return 1;
    }
    const std::string text = buffer.str();
    double best = 1e30;
    std::size_t out_size = 0;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        if (readpath) {
            const common::Json doc = render::load_document(path);
            if (doc.contains("error")) {
                std::fprintf(stderr, "bench_engine: load failed\n");
                return 1;
            }
            out_size = doc.dump().size();
        } else {
            out_size = render::markdown_to_html(text, render::Options::commonmark()).size();
        }
        const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0;
        best = std::min(best, t.count());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.6f %ld %zu\n", best, usage.ru_maxrss * 1024L, out_size);
    return 0;
}

#include "render/document.h"

#include "render/events.h"
#include "render/html_writer.h"
#include "render/markdown.h"
#include "render/read_file.h"
#include "render/utf8.h"
#include "render/word_count.h"

#include <new>

namespace render {

RenderedMarkdown render_markdown(std::string_view text) {
    // The writer and the contents builder see the same events, so one parse serves both; the
    // result is what markdown_to_html and build_toc give on their own.
    RenderedMarkdown out;
    // The reader's HTML runs to about 1.6 times its source: room up front spares regrowing and
    // copying it, and the pages of the room never written are never touched.
    out.html.reserve(2 * text.size() + 64);
    HtmlWriter writer(out.html);
    TocBuilder toc;
    FanOut both(writer, toc);
    parse(text, Options::reader(), both);
    out.toc = toc.take();
    out.word_count = count_source_words(text);
    return out;
}

namespace {

common::Json read_failure() {
    return {{"error", "cannot read file"}};
}

common::Json document_record(const std::string& file_path, RenderedMarkdown rendered) {
    common::Json toc = common::Json::array();
    for (TocEntry& e : rendered.toc) {
        toc.push_back(
            common::Json{{"id", std::move(e.id)}, {"level", e.level}, {"text", std::move(e.text)}});
    }
    return {{"filePath", file_path},
            {"html", std::move(rendered.html)},
            {"toc", std::move(toc)},
            {"wordCount", rendered.word_count}};
}

}  // namespace

common::Json render_document(const std::string& file_path, std::string_view text) {
    try {
        if (!utf8::is_valid(text)) {
            return read_failure();
        }
        return document_record(file_path, render_markdown(text));
    } catch (const std::bad_alloc&) {
        // Out of memory on a huge file reads, to the user, like any unreadable file.
        return read_failure();
    }
}

common::Json load_document(const std::string& path) {
    try {
        auto text = read_file(path);
        if (!text || !utf8::is_valid(*text)) {
            return read_failure();
        }
        RenderedMarkdown rendered = render_markdown(*text);
        // The text is done with: release it before the record holds a second copy of the HTML.
        *text = std::string();
        return document_record(path, std::move(rendered));
    } catch (const std::bad_alloc&) {
        return read_failure();
    }
}

}  // namespace render

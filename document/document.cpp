#include "document/document.h"

#include "document/word_count.h"

#include "render/events.h"
#include "render/html_writer.h"
#include "render/markdown.h"

namespace document {

RenderedMarkdown render_markdown(std::string_view text) {
    // The writer and the contents builder see the same events, so one parse serves both; the
    // result is what markdown_to_html and build_toc give on their own.
    RenderedMarkdown out;
    // The reader's HTML runs to about 1.6 times its source: room up front spares regrowing and
    // copying it, and the pages of the room never written are never touched.
    out.html.reserve(2 * text.size() + 64);
    TocBuilder toc;
    render::HtmlWriter writer(out.html, &toc);
    TocFanOut both(toc, writer);
    render::parse(text, render::Options::reader(), both);
    out.toc = toc.take();
    out.word_count = count_source_words(text);
    return out;
}

}  // namespace document

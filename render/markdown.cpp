#include "render/markdown.h"

#include "render/events.h"
#include "render/html_writer.h"

namespace render {

Options Options::commonmark() {
    return Options{};
}

Options Options::reader() {
    Options o;
    o.tables = o.footnotes = o.strikethrough = o.subscript = o.superscript = o.task_lists =
        o.smart_punctuation = o.heading_attributes = o.metadata_blocks = o.math = o.alerts =
            o.definition_lists = o.wiki_links = true;
    return o;
}

std::string markdown_to_html(std::string_view source, const Options& options) {
    std::string out;
    // HTML runs to about 1.3 times its source: room up front spares regrowing and copying it.
    out.reserve(source.size() + source.size() / 2 + 64);
    HtmlWriter writer(out);
    parse(source, options, writer);
    return out;
}

}  // namespace render

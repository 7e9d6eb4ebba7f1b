// libFuzzer target: the Markdown engine and the document record built on it.
//
// The first two bytes pick the extensions (one bit each); the rest is the document. Beyond
// surviving, every output is checked: valid UTF-8 in gives valid UTF-8 out, contents ids are
// unique and well formed, the one-parse record equals the separate passes, and the record's
// JSON text written straight from the parse equals the dumped JSON value, for any bytes.

#include "document/document.h"
#include "document/document_json.h"
#include "document/toc.h"
#include "tests/oracle/document_value.h"
#include "tests/oracle/heading_anchors.h"

#include "common/json.h"
#include "common/utf8.h"
#include "render/extensions.h"
#include "render/markdown.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

// Bit i turns on extension i of the table; bit 15 also runs the reader's whole render.
static_assert(render::extensions.size() <= 15);
render::Options options_from(std::uint16_t bits) {
    render::Options o;
    for (std::size_t i = 0; i < render::extensions.size(); ++i) {
        o.*render::extensions[i].flag = (bits >> i) & 1;
    }
    return o;
}

bool well_formed_id(std::string_view id) {
    if (id.empty() || id.front() == '-' || id.back() == '-') {
        return false;
    }
    char previous = 0;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok || (c == '-' && previous == '-')) {
            return false;
        }
        previous = c;
    }
    return true;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto bits = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const bool valid = common::is_valid_utf8(text);

    const std::string html = render::markdown_to_html(text, options_from(bits));
    require(!valid || common::is_valid_utf8(html));

    // The reader's own configuration: contents and the one-parse record.
    if (bits & 0x8000) {
        const document::RenderedMarkdown doc = document::render_markdown(text);
        // Raw HTML can write ids that the anchor search would take for a heading's; a heading's
        // own {#id} is told from its anchor by the plain HTML, which has it too.
        const std::string plain = render::markdown_to_html(text, render::Options::reader());
        require(text.find("id=") != std::string_view::npos ||
                oracle::without_anchors(doc.html, doc.toc, plain) == plain);
        require(doc.toc == document::build_toc(text));
        std::unordered_set<std::string> ids;
        for (const document::TocEntry& e : doc.toc) {
            require(well_formed_id(e.id) && ids.insert(e.id).second);
            require(e.level >= 1 && e.level <= 6 && !e.text.empty());
            require(!valid || common::is_valid_utf8(e.text));
        }
        std::string json;
        document::write_document_json("a \"b\".md", text,
                                      [&json](std::string_view piece) { json += piece; });
        require(json == oracle::render_document("a \"b\".md", text)
                            .dump(-1, ' ', false, common::Json::error_handler_t::replace));
    }
    std::string chars;
    document::append_json_chars(text, chars);
    const std::string quoted = common::Json(std::string(text))
                                   .dump(-1, ' ', false, common::Json::error_handler_t::replace);
    require(chars == quoted.substr(1, quoted.size() - 2));
    return 0;
}

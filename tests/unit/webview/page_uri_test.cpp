#include "webview/page_uri.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// What the browser makes of an href on the reader page, by the URL rules: resolved against the
// page's address, a climb stopping at the root.
std::string resolved(std::string_view href) {
    std::string base = webview::reader_page_uri();
    while (href.substr(0, 3) == "../") {
        href.remove_prefix(3);
        const std::size_t cut = base.rfind('/', base.size() - 2);
        if (cut > std::string_view("quillory://app").size()) {
            base.resize(cut + 1);
        }
    }
    return base + std::string(href);
}

TEST(PageUri, recovers_relative_links_with_their_climb) {
    struct Case {
        std::string_view name;
        std::string uri;
        std::string link;
    };
    const Case cases[] = {
        {"sibling", resolved("b.md"), "b.md"},
        {"sub folder", resolved("notes/b.md"), "notes/b.md"},
        {"climb", resolved("../../other/b.md"), "../../other/b.md"},
        {"escapes undone", resolved("my%20file%20%C3%A9.md"), "my file \xC3\xA9.md"},
        {"malformed escape kept", resolved("a%2.md"), "a%2.md"},
        {"query and fragment dropped", resolved("b.md?x=1#top"), "b.md"},
        {"absolute path on the page's origin", "quillory://app/etc/passwd.md", ""},
        {"the page itself", webview::reader_page_uri(), ""},
        {"another origin", "quillory://other/~/b.md", ""},
        {"web link", "https://example.com/b.md", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(webview::relative_link_target(c.uri), c.link);
    }
}

TEST(PageUri, reader_page_is_only_the_page_itself) {
    const std::string page = webview::reader_page_uri();
    EXPECT_TRUE(webview::is_reader_page(page));
    EXPECT_TRUE(webview::is_reader_page(page + "#install"));
    EXPECT_FALSE(webview::is_reader_page(page + "b.md"));
    EXPECT_FALSE(webview::is_reader_page("quillory://app/"));
    EXPECT_FALSE(webview::is_reader_page("about:blank"));
}

}  // namespace

#include "webview/resource_route.h"

#include "webview/media_type.h"
#include "webview/page_uri.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using webview::RouteKind;

constexpr std::string_view linux_origin = "quillory://app/";
constexpr std::string_view windows_origin = "https://quillory.invalid/";

TEST(ResourceRoute, tells_the_page_assets_files_and_the_rest_apart) {
    struct Case {
        std::string_view name;
        std::string uri;
        RouteKind kind;
        std::string file_path;
    };
    const std::string page = webview::reader_page_uri();
    const Case cases[] = {
        {"the page", page, RouteKind::Page, ""},
        {"the page with a fragment", page + "#part", RouteKind::Page, ""},
        {"a file", "quillory://app/file/home/u/img/a.png", RouteKind::DocumentFile,
         "/home/u/img/a.png"},
        {"escapes undone", "quillory://app/file/home/u/my%20pic%20%C3%A9.png",
         RouteKind::DocumentFile, "/home/u/my pic \xC3\xA9.png"},
        {"query and fragment dropped", "quillory://app/file/a/b.svg?v=2#x", RouteKind::DocumentFile,
         "/a/b.svg"},
        // Page-relative addresses the page did not rewrite name nothing, not a file beside it.
        {"below the page", page + "img/a.png", RouteKind::Refused, ""},
        {"beside the origin", "quillory://app/etc/passwd", RouteKind::Refused, ""},
        {"an encoded zero byte", "quillory://app/file/a%00.png", RouteKind::Refused, ""},
        {"a malformed escape", "quillory://app/file/a%2.png", RouteKind::Refused, ""},
        {"an escape cut short", "quillory://app/file/a.png%4", RouteKind::Refused, ""},
        {"the bare file folder", "quillory://app/file/", RouteKind::Refused, ""},
        {"an unknown asset", "quillory://app/lib/nothing.js", RouteKind::Refused, ""},
        {"an asset name climbing", "quillory://app/lib/../file/etc/passwd", RouteKind::Refused, ""},
        {"another origin", "quillory://other/file/a.png", RouteKind::Refused, ""},
        {"the web", "https://example.com/file/a.png", RouteKind::Refused, ""},
        {"empty", "", RouteKind::Refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const webview::Route route = webview::route_request(c.uri, linux_origin);
        EXPECT_EQ(route.kind, c.kind);
        EXPECT_EQ(route.file_path, c.file_path);
    }
}

TEST(ResourceRoute, the_windows_origin_routes_the_same_way) {
    const std::string page = std::string(windows_origin) + std::string(webview::reader_page_path());
    EXPECT_EQ(webview::route_request(page, windows_origin).kind, RouteKind::Page);
    const webview::Route file = webview::route_request(
        "https://quillory.invalid/file/C:/Users/A%20B/pic.png", windows_origin);
    ASSERT_EQ(file.kind, RouteKind::DocumentFile);
    EXPECT_EQ(webview::windows_file_path(file.file_path), "C:\\Users\\A B\\pic.png");
    // The Linux origin's addresses mean nothing under the Windows one.
    EXPECT_EQ(webview::route_request("quillory://app/file/C:/a.png", windows_origin).kind,
              RouteKind::Refused);
}

TEST(ResourceRoute, serves_the_readers_libraries_as_scripts_under_both_origins) {
    for (const std::string_view origin : {linux_origin, windows_origin}) {
        for (const std::string_view name : {"mermaid.js", "highlight.js", "math.js"}) {
            SCOPED_TRACE(std::string(origin) + std::string(name));
            const webview::Route route =
                webview::route_request(std::string(origin) + "lib/" + std::string(name), origin);
            ASSERT_EQ(route.kind, RouteKind::AppAsset);
            EXPECT_EQ(route.asset->content_type, "text/javascript");
            EXPECT_GT(route.asset->body.size(), 1000u);
        }
    }
}

TEST(ResourceRoute, windows_paths_need_a_drive) {
    struct Case {
        std::string_view file_path, windows;
    };
    constexpr Case cases[] = {
        {"/C:/a/b.png", "C:\\a\\b.png"},
        {"/d:/x.gif", "d:\\x.gif"},
        {"/C:a.png", ""},  // relative to drive C's current folder
        {"/a/b.png", ""},  // relative to the current drive
        {"//server/share/a.png", ""},
        {"/1:/a.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file_path);
        EXPECT_EQ(webview::windows_file_path(c.file_path), c.windows);
    }
}

TEST(ResourceRoute, a_file_address_comes_back_as_its_path) {
    for (const std::string_view path : {"/home/u/a b.png", "/tmp/100%/#x?.svg",
                                        "/n\xC3\xA4me/\xE2\x82\xAC.webp", "/C:/x/y.png"}) {
        SCOPED_TRACE(path);
        const std::string uri = webview::document_file_uri(linux_origin, path);
        const webview::Route route = webview::route_request(uri, linux_origin);
        ASSERT_EQ(route.kind, RouteKind::DocumentFile) << uri;
        EXPECT_EQ(route.file_path, path);
    }
}

TEST(MediaType, tells_pictures_and_media_by_their_bytes) {
    using namespace std::string_literals;
    struct Case {
        std::string_view name;
        std::string head;
        std::string_view file_name;
        std::string_view type;  // "" for refused
    };
    const Case cases[] = {
        {"png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "a.png", "image/png"},
        {"jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, "a.jpg", "image/jpeg"},
        {"gif", "GIF89a\x01\0\x01\0"s, "a.gif", "image/gif"},
        {"webp", "RIFF\x24\0\0\0WEBPVP8 "s, "a.webp", "image/webp"},
        {"wave", "RIFF\x24\0\0\0WAVEfmt "s, "a.wav", "audio/wav"},
        {"other riff", "RIFF\x24\0\0\0AVI LIST"s, "a.avi", ""},
        {"avif",
         "\0\0\0\x1C"
         "ftypavif\0\0\0\0"s,
         "a.avif", "image/avif"},
        {"mp4",
         "\0\0\0\x20"
         "ftypisom\0\0\x02\0"s,
         "a.mp4", "video/mp4"},
        {"m4a by brand",
         "\0\0\0\x20"
         "ftypM4A \0\0\0\0"s,
         "a.mp4", "audio/mp4"},
        {"webm", "\x1A\x45\xDF\xA3\x9F\x42\x86"s, "a.webm", "video/webm"},
        {"ogg sound", "OggS\0\x02"s, "a.ogg", "audio/ogg"},
        {"ogg video", "OggS\0\x02"s, "a.OGV", "video/ogg"},
        {"mp3 with tag", "ID3\x04\0\0"s, "a.mp3", "audio/mpeg"},
        {"mp3 frame", "\xFF\xFB\x90\x64"s, "a.mp3", "audio/mpeg"},
        {"flac", "fLaC\0\0\0\x22"s, "a.flac", "audio/flac"},
        {"icon", "\0\0\x01\0\x01\0\x10\x10"s, "a.ico", "image/x-icon"},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "a.svg", "image/svg+xml"},
        {"svg with prolog, comment and doctype",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE svg PUBLIC "
         "\"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\" [<!ENTITY ns \"y\">]>\n<svg>",
         "a.svg", "image/svg+xml"},
        // The name never decides: a text file called x.png stays text.
        {"markdown named png", "# Notes\n\nText.\n", "x.png", ""},
        {"html", "<!DOCTYPE html><html><svg></svg>", "a.svg", ""},
        {"svg element later in html", "<html><body><svg>", "a.svg", ""},
        {"svg prolog never closed", "<?xml version=\"1.0\"", "a.svg", ""},
        {"svgfoo is not svg", "<svgfoo>", "a.svg", ""},
        {"text with a zero byte", std::string("<svg>\0", 6), "a.svg", ""},
        {"a lone riff", "RIFF", "a.webp", ""},
        {"empty", "", "a.png", ""},
        {"pdf", "%PDF-1.7\n", "a.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(webview::media_type_of(c.head, c.file_name).value_or(""), c.type);
    }
}

}  // namespace

#include "webview/host_error.h"

#include <gtest/gtest.h>

#include <string>

namespace webview {
namespace {

TEST(HostError, failure_text_renders_as_five_lines_and_one_line) {
    struct Case {
        std::string name, text, quoted;
    };
    const Case cases[] = {
        {"plain", "unknown method x", R"("unknown method x")"},
        {"empty", "", R"("")"},
        {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
        {"named escapes", std::string("n\nr\rt\tz\0.", 9), R"("n\nr\rt\tz\0.")"},
        {"other controls in braces", "\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"C1 control and invisible format characters", "\xC2\x85|\xE2\x80\x8B|\xE2\x80\xAE",
         R"("\u{85}|\u{200b}|\u{202e}")"},
        {"printable non-ASCII stays raw", "Tiếng Việt ✓ 𝄞", "\"Tiếng Việt ✓ 𝄞\""},
        {"invalid UTF-8 becomes the replacement character",
         "a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostError e = HostError::callback(c.text);
        EXPECT_EQ(e.multiline(),
                  "WebView2Error(\n    CallbackError(\n        " + c.quoted + ",\n    ),\n)");
        EXPECT_EQ(e.compact(), "WebView2Error(CallbackError(" + c.quoted + "))");
    }
}

TEST(HostError, every_variant_has_both_forms) {
    struct Case {
        std::string name;
        HostError error;
        std::string compact, multiline;
    };
    const SystemError denied = SystemError::hresult(0x80070005u, "Access is denied.");
    const Case cases[] = {
        {"windows error record", HostError::system(denied),
         R"(WindowsError(Error { code: HRESULT(0x80070005), message: "Access is denied." }))",
         "WindowsError(\n    Error {\n        code: HRESULT(0x80070005),\n"
         "        message: \"Access is denied.\",\n    },\n)"},
        {"small code keeps eight digits", HostError::system(SystemError::hresult(0x5, "x")),
         R"(WindowsError(Error { code: HRESULT(0x00000005), message: "x" }))",
         "WindowsError(\n    Error {\n        code: HRESULT(0x00000005),\n"
         "        message: \"x\",\n    },\n)"},
        {"browser error around a windows error", HostError::browser(denied),
         R"(WebView2Error(WindowsError(Error { code: HRESULT(0x80070005), message: "Access is denied." })))",
         "WebView2Error(\n    WindowsError(\n        Error {\n"
         "            code: HRESULT(0x80070005),\n"
         "            message: \"Access is denied.\",\n        },\n    ),\n)"},
        {"os error carries errno", HostError::system(SystemError::os(2, "No such file")),
         R"(WindowsError(Error { code: Errno(2), message: "No such file" }))",
         "WindowsError(\n    Error {\n        code: Errno(2),\n"
         "        message: \"No such file\",\n    },\n)"},
        {"json error is one line in both", HostError(JsonError{"bad \"x\"", 3, 14}),
         R"(JsonError(Error("bad \"x\"", line: 3, column: 14)))",
         "JsonError(\n    Error(\"bad \\\"x\\\"\", line: 3, column: 14),\n)"},
        {"task canceled", HostError::browser(TaskCanceled{}), "WebView2Error(TaskCanceled)",
         "WebView2Error(\n    TaskCanceled,\n)"},
        {"send error", HostError::browser(SendError{}), "WebView2Error(SendError)",
         "WebView2Error(\n    SendError,\n)"},
        {"lock error", HostError(LockError{}), "LockError", "LockError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.compact(), c.compact);
        EXPECT_EQ(c.error.multiline(), c.multiline);
    }
}

TEST(HostError, multiline_failure_text_with_line_feed_stays_five_lines) {
    const std::string text = HostError::callback("two\nlines").multiline();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_NE(text.back(), '\n');
}

}  // namespace
}  // namespace webview

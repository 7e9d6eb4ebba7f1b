#pragma once
// The web view host's error value and its two text forms. The multi-line form is what a page
// receives as a rejection reason; the compact form is what start-up prints when it gives up.

#include <cstdint>
#include <string>
#include <variant>

namespace webview {

// An operating-system error: a Windows HRESULT with the system's text for it, or, on Linux,
// an errno value with its strerror text. Both render as the same record.
struct SystemError {
    enum class Kind { Hresult, Errno };
    Kind kind = Kind::Hresult;
    std::int64_t code = 0;
    std::string message;

    static SystemError hresult(std::uint32_t code, std::string message);
    static SystemError os(int code, std::string message);
    // errno value with the C library's text for it.
    static SystemError from_errno(int code);
};

// A JSON reader/writer failure. Declared for completeness; nothing raises it today.
struct JsonError {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;
};

struct CallbackError {
    std::string text;
};
struct TaskCanceled {};
struct SendError {};

// The browser-binding layer's error. Alternatives in declared order:
// WindowsError, CallbackError, TaskCanceled, SendError.
using BrowserError = std::variant<SystemError, CallbackError, TaskCanceled, SendError>;

struct WebView2Error {
    BrowserError error;
};
struct LockError {};

class HostError {
  public:
    // Alternatives in declared order: WebView2Error, WindowsError, JsonError, LockError.
    using Value = std::variant<WebView2Error, SystemError, JsonError, LockError>;

    HostError() = default;
    HostError(Value value) : value_(std::move(value)) {}

    // A host function's failure text, as every page call's failure travels.
    static HostError callback(std::string text);
    static HostError browser(BrowserError error);
    static HostError system(SystemError error);

    const Value& value() const { return value_; }

    // One line: WebView2Error(CallbackError("x")).
    std::string compact() const;
    // Indented, one value per line, four spaces per level, no final line feed.
    std::string multiline() const;

  private:
    Value value_;
};

// A text between double quotes, escaped the way both forms write texts.
std::string quote_text(std::string_view text);

}  // namespace webview

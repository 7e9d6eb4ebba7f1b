// Both text forms are renderings of one small tree: a bare name, a name wrapping one value,
// a quoted text, a record with fields, or a preformatted one-line piece. The compact form
// writes the tree on one line; the multi-line form indents each wrapped value four spaces.

#include "webview/host_error.h"

#include "common/utf8.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace webview {

// The code is widened from an unsigned type, so it is stored as a non-negative number: 0x80070002
// becomes 2147942402.
SystemError SystemError::hresult(std::uint32_t code, std::string message) {
    return {Kind::Hresult, static_cast<std::int64_t>(code), std::move(message)};
}

SystemError SystemError::os(int code, std::string message) {
    return {Kind::Errno, code, std::move(message)};
}

// strerror may reuse its buffer on a later call, so the text is copied into the message at once.
SystemError SystemError::from_errno(int code) {
    return os(code, std::strerror(code));
}

HostError HostError::callback(std::string text) {
    return HostError(WebView2Error{CallbackError{std::move(text)}});
}

HostError HostError::browser(BrowserError error) {
    return HostError(WebView2Error{std::move(error)});
}

// Stored directly as the outer alternative, so it renders as WindowsError(...); the same error
// passed to browser() gets WebView2Error(...) around it.
HostError HostError::system(SystemError error) {
    return HostError(std::move(error));
}

namespace {

// Controls, separators other than the plain space, and the invisible format characters
// that would let a message look different from what it holds.
bool is_non_printing(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
        return true;
    }
    // The switch holds the single code points and the return below it the ranges; together they
    // cover 0x2028 to 0x202F without a gap.
    switch (cp) {
        case 0xA0:
        case 0xAD:
        case 0x1680:
        case 0x180E:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            break;
    }
    return (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFFF9 && cp <= 0xFFFB) ||
           (cp >= 0xE0000 && cp <= 0xE007F);
}

// One piece of the rendered tree. child is set for Wrap only, and both writers dereference it
// there without a check. Text and field values must already be escaped to one line, since the
// writers copy them unchanged.
struct Node {
    enum class Kind { Name, Wrap, Line, Record };
    Kind kind;
    std::string text;                                         // name, or the finished line
    std::vector<std::pair<std::string, std::string>> fields;  // Record: name, one-line value
    std::unique_ptr<Node> child;                              // Wrap
};

Node name(std::string n) {
    return Node{Node::Kind::Name, std::move(n), {}, nullptr};
}
Node wrap(std::string n, Node child) {
    return Node{Node::Kind::Wrap, std::move(n), {}, std::make_unique<Node>(std::move(child))};
}
Node line(std::string text) {
    return Node{Node::Kind::Line, std::move(text), {}, nullptr};
}

Node system_node(const SystemError& e) {
    // Large enough for either form: the longest, Errno(...) around the lowest 64-bit number, takes
    // 27 characters.
    char code[40];
    if (e.kind == SystemError::Kind::Hresult) {
        std::snprintf(code, sizeof code, "HRESULT(0x%08X)",
                      static_cast<unsigned>(static_cast<std::uint32_t>(e.code)));
    } else {
        std::snprintf(code, sizeof code, "Errno(%lld)", static_cast<long long>(e.code));
    }
    Node n{Node::Kind::Record, "Error", {}, nullptr};
    n.fields.emplace_back("code", code);
    n.fields.emplace_back("message", quote_text(e.message));
    return n;
}

// std::visit needs an overload for each alternative, so a new kind of BrowserError does not
// compile until it gets a node here.
Node browser_node(const BrowserError& e) {
    struct Visit {
        Node operator()(const SystemError& s) const { return wrap("WindowsError", system_node(s)); }
        Node operator()(const CallbackError& c) const {
            return wrap("CallbackError", line(quote_text(c.text)));
        }
        Node operator()(const TaskCanceled&) const { return name("TaskCanceled"); }
        Node operator()(const SendError&) const { return name("SendError"); }
    };
    return std::visit(Visit{}, e);
}

Node host_node(const HostError::Value& e) {
    struct Visit {
        Node operator()(const WebView2Error& w) const {
            return wrap("WebView2Error", browser_node(w.error));
        }
        // The label is WindowsError even for an errno value; only the record's code field tells
        // the two apart.
        Node operator()(const SystemError& s) const { return wrap("WindowsError", system_node(s)); }
        Node operator()(const JsonError& j) const {
            return wrap("JsonError", line("Error(" + quote_text(j.message) +
                                          ", line: " + std::to_string(j.line) +
                                          ", column: " + std::to_string(j.column) + ")"));
        }
        Node operator()(const LockError&) const { return name("LockError"); }
    };
    return std::visit(Visit{}, e);
}

void write_compact(const Node& n, std::string& out) {
    switch (n.kind) {
        case Node::Kind::Name:
        case Node::Kind::Line:
            out += n.text;
            break;
        case Node::Kind::Wrap:
            out += n.text;
            out += '(';
            write_compact(*n.child, out);
            out += ')';
            break;
        case Node::Kind::Record: {
            out += n.text;
            out += " {";
            // The first field follows a space and later ones a comma: Error { code: Errno(2),
            // message: "x" }.
            const char* separator = " ";
            for (const auto& [field, value] : n.fields) {
                out += separator;
                out += field + ": " + value;
                separator = ", ";
            }
            out += " }";
            break;
        }
    }
}

// Prefixes the first line and whatever follows each line feed. Text ending in a line feed would
// gain four trailing spaces, but multiline_of never returns such text.
std::string indent(const std::string& text) {
    std::string out = "    ";
    for (char c : text) {
        out += c;
        if (c == '\n') {
            out += "    ";
        }
    }
    return out;
}

std::string multiline_of(const Node& n) {
    switch (n.kind) {
        case Node::Kind::Name:
        case Node::Kind::Line:
            return n.text;
        case Node::Kind::Wrap:
            // Indentation builds up through the recursion, as each level shifts its child's
            // finished text by four: for WebView2Error(CallbackError("x")) the "x" lands on the
            // third line, eight spaces in.
            return n.text + "(\n" + indent(multiline_of(*n.child)) + ",\n)";
        case Node::Kind::Record: {
            std::string out = n.text + " {\n";
            for (const auto& [field, value] : n.fields) {
                out += "    " + field + ": " + value + ",\n";
            }
            return out + "}";
        }
    }
    return {};
}

}  // namespace

// The result holds no raw line feed, which is what lets a quoted text stand as a Line node or a
// record's field value.
std::string quote_text(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    // The loop has no step of its own: it relies on decode_utf8 to move i past what it read.
    while (i < text.size()) {
        const char32_t cp = common::decode_utf8(text, i);
        switch (cp) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case 0:
                out += "\\0";
                break;
            default:
                if (is_non_printing(cp)) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
                    out += buf;
                } else {
                    common::append_utf8(out, cp);
                }
        }
    }
    out += '"';
    return out;
}

std::string HostError::compact() const {
    std::string out;
    write_compact(host_node(value_), out);
    return out;
}

std::string HostError::multiline() const {
    return multiline_of(host_node(value_));
}

}  // namespace webview

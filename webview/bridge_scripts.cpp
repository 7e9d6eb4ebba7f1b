#include "webview/bridge_scripts.h"

#include "common/json.h"

namespace webview {

std::string shim_script(std::string_view name) {
    std::string script = "\n            (function() {\n                var name = '";
    script += name;
    script +=
        "';\n"
        "                var RPC = window._rpc = (window._rpc || {nextSeq: 1});\n"
        "                window[name] = function() {\n"
        "                    var seq = RPC.nextSeq++;\n"
        "                    var promise = new Promise(function(resolve, reject) {\n"
        "                        RPC[seq] = {\n"
        "                            resolve: resolve,\n"
        "                            reject: reject,\n"
        "                        };\n"
        "                    });\n"
        "                    window.external.invoke({\n"
        "                        id: seq,\n"
        "                        method: name,\n"
        "                        params: Array.prototype.slice.call(arguments),\n"
        "                    });\n"
        "                    return promise;\n"
        "                }\n"
        "            })()";
    return script;
}

namespace {

// From this size on an object or array answer goes in as a string for JSON.parse: the web
// engine compiles a literal as code, which for the 84,000 contents entries of a 50 MB document
// kept its first screen waiting five and a half seconds.
constexpr std::size_t parsed_answer_bytes = 32 << 10;

}  // namespace

// Wraps the script around the text it takes over: a large answer that has room to spare is
// shifted in place rather than copied into a second buffer of its size.
std::string answer_script(std::uint64_t id, int status, std::string json_text) {
    const std::string seq = std::to_string(id);
    std::string head = "\n                window._rpc[" + seq + "].";
    head += status == 0 ? "resolve" : "reject";
    head += '(';
    if (json_text.size() >= parsed_answer_bytes && (json_text[0] == '{' || json_text[0] == '[')) {
        // JSON text has no raw line breaks but U+2028 and U+2029, which string literals take.
        std::string script = head + "JSON.parse('";
        script.reserve(script.size() + json_text.size() + json_text.size() / 8 + 64);
        for (const char c : json_text) {
            if (c == '\\' || c == '\'') {
                script += '\\';
            }
            script += c;
        }
        script += "'));\n                window._rpc[" + seq + "] = undefined;";
        return script;
    }
    json_text.insert(0, head);
    json_text += ");\n                window._rpc[" + seq + "] = undefined;";
    return json_text;
}

std::string dropped_files_script(const std::vector<std::string>& paths) {
    // A name that is no UTF-8 text arrives with U+FFFD in it, and the page says it cannot read it.
    return "window.quilloryDropped && window.quilloryDropped(" +
           common::Json(paths).dump(-1, ' ', false, common::Json::error_handler_t::replace) + ");";
}

}  // namespace webview

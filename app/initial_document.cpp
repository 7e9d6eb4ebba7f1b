#include "app/initial_document.h"

#include "common/json.h"
#include "common/path.h"

#include <system_error>

namespace app {
namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> initial_document(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg.starts_with("-") ||
            !(ends_with_ignoring_case(arg, ".md") || ends_with_ignoring_case(arg, ".markdown"))) {
            continue;
        }
        std::error_code ec;
        // A zero byte cannot be part of a file name; the path type would cut the text there.
        if (arg.find('\0') == std::string::npos &&
            std::filesystem::is_regular_file(common::utf8_path(arg), ec)) {
            return arg;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string initial_file_script(const std::string& path) {
    return "window.__INITIAL__ = " +
           common::Json(path).dump(-1, ' ', false, common::Json::error_handler_t::replace) + ";";
}

}  // namespace app

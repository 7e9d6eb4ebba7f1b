#include "app/markdown_name.h"

namespace app {

namespace {

// ASCII only: the locale's case rules would let other bytes pass for these letters.
bool ends_with_ignoring_case(std::string_view text, std::string_view lower_suffix) {
    if (text.size() < lower_suffix.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - lower_suffix.size());
    for (std::size_t i = 0; i < lower_suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower_suffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool has_markdown_extension(std::string_view name) {
    return ends_with_ignoring_case(name, ".md") || ends_with_ignoring_case(name, ".markdown");
}

}  // namespace app

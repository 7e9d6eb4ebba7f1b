#include "app/document_link.h"

#include "common/path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace app {

namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](char want, char have) {
                          return std::tolower(static_cast<unsigned char>(have)) == want;
                      });
}

}  // namespace

std::optional<std::string> resolve_document_link(const std::string& document,
                                                 const std::string& link) {
    namespace fs = std::filesystem;
    if (document.empty() || link.empty() || link.find('\0') != std::string::npos ||
        !(ends_with_ignoring_case(link, ".md") || ends_with_ignoring_case(link, ".markdown"))) {
        return std::nullopt;
    }
    const fs::path link_path = common::utf8_path(link);
    if (link_path.is_absolute()) {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path folder = fs::absolute(common::utf8_path(document), ec).parent_path();
    if (ec) {
        return std::nullopt;
    }
    const fs::path target = (folder / link_path).lexically_normal();
    if (!fs::is_regular_file(target, ec)) {
        return std::nullopt;
    }
    return common::path_utf8(target);
}

}  // namespace app

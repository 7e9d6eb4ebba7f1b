#include "app/document_link.h"

#include "app/markdown_name.h"
#include "common/path.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace app {

std::optional<std::string> resolve_document_link(const std::string& document,
                                                 const std::string& link) {
    namespace fs = std::filesystem;
    if (document.empty() || link.empty() || link.find('\0') != std::string::npos ||
        !has_markdown_extension(link)) {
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

#include "app/file_io.h"

#include "common/path.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace app {

std::optional<std::string> read_file(const std::string& path) {
    const std::filesystem::path p = common::utf8_path(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace app

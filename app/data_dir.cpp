#include "app/data_dir.h"

#include "common/path.h"

#include <system_error>

namespace app {

bool create_data_dir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(common::utf8_path(dir), ec);
    return !ec;
}

std::string join_windows_path(std::string_view base, std::string_view name) {
    std::string out(base);
    if (!out.empty() && out.back() != '\\' && out.back() != '/') {
        out += '\\';
    }
    out += name;
    return out;
}

std::string windows_data_dir(const std::optional<std::string>& local_app_data,
                             const std::optional<std::string>& app_data) {
    const std::string base = local_app_data ? *local_app_data : app_data ? *app_data : ".";
    return join_windows_path(base, "Tervo Quillory");
}

namespace {

std::string join_posix(std::string base, std::string_view name) {
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    base += name;
    return base;
}

}  // namespace

std::string linux_data_dir(const std::optional<std::string>& xdg_data_home,
                           const std::optional<std::string>& home) {
    constexpr std::string_view folder = "tervo-quillory";
    if (xdg_data_home && !xdg_data_home->empty() && xdg_data_home->front() == '/') {
        return join_posix(*xdg_data_home, folder);
    }
    if (home && !home->empty()) {
        return join_posix(join_posix(*home, ".local/share"), folder);
    }
    return join_posix(".", folder);
}

}  // namespace app

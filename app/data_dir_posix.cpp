#include "app/data_dir.h"

#include <cstdlib>

namespace app {
namespace {

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace

std::string app_data_dir() {
    return linux_data_dir(env("XDG_DATA_HOME"), env("HOME"));
}

std::string app_data_file(std::string_view name) {
    std::string path = app_data_dir();
    path += '/';
    path += name;
    return path;
}

}  // namespace app

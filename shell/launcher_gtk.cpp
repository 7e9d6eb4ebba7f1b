// The desktop's handler for a URI, through GIO: the target reaches the handler as one argument
// and never passes through a shell.

#include "shell/launcher.h"

#include <gio/gio.h>

#include <string_view>

namespace shell {

namespace {

constexpr std::string_view settings_prefix = "ms-settings:";
constexpr std::string_view default_apps_page = "ms-settings:defaultapps";

// The desktop's default-applications settings, where this desktop has one we know of.
bool open_default_apps_settings() {
    struct Panel {
        const char* program;
        const char* argument;
    };
    constexpr Panel panels[] = {
        {"gnome-control-center", "default-apps"},
        {"systemsettings", "kcm_componentchooser"},
        {"xfce4-mime-settings", nullptr},
    };
    for (const Panel& panel : panels) {
        gchar* program = g_find_program_in_path(panel.program);
        if (program == nullptr) {
            continue;
        }
        gchar* argv[] = {program, const_cast<gchar*>(panel.argument), nullptr};
        const gboolean started = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                                               nullptr, nullptr, nullptr, nullptr);
        g_free(program);
        if (started) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool launch_accepted_target(const std::string& target) {
    // The C string would end early and hand over less than was checked.
    if (target.find('\0') != std::string::npos) {
        return false;
    }
    if (std::string_view(target).substr(0, settings_prefix.size()) == settings_prefix) {
        // Only the default-applications page has a counterpart here.
        return target == default_apps_page && open_default_apps_settings();
    }
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch_default_for_uri(target.c_str(), nullptr, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    return launched;
}

}  // namespace shell

#include "app/dispatcher.h"

#include "app/debug_log.h"
#include "app/recent_files.h"
#include "shell/launch_target.h"

namespace app {

using common::Json;

namespace {
using Answer = common::Result<webview::HostAnswer, std::string>;
}

std::string argument_text(const Json& args, std::size_t n) {
    if (!args.is_array() || n >= args.size()) {
        return "null";
    }
    const Json& value = args[n];
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

HostDispatcher::HostDispatcher(std::shared_ptr<Desktop> desktop, DocumentReader read_document)
    : desktop_(std::move(desktop)), read_document_(std::move(read_document)) {}

Answer HostDispatcher::call(Json args) const {
    // No arguments at all reads as the empty name, which matches nothing.
    std::string method;
    if (args.is_array() && !args.empty() && args[0].is_string()) {
        method = args[0].get<std::string>();
    }
    const auto open = [&](std::string_view target) {
        const std::optional<std::string> accepted = shell::accepted_launch_target(target);
        return Answer(Json(accepted.has_value() && desktop_->open_target(*accepted)));
    };

    if (method == "log") {
        log_page_message(argument_text(args, 1));
        return Answer(Json(true));
    }
    if (method == "readPath") {
        // Written straight as text: a large document's record is never built as a value.
        return Answer(webview::JsonText{read_document_(argument_text(args, 1)).text});
    }
    if (method == "pickFile") {
        const std::optional<std::string> path = desktop_->pick_file();
        return Answer(path ? Json(*path) : Json(nullptr));
    }
    if (method == "setTitle") {
        desktop_->set_title(argument_text(args, 1));
        return Answer(Json(true));
    }
    if (method == "appVersion") {
        return Answer(Json(std::string(app_version)));
    }
    if (method == "openExternal") {
        return open(argument_text(args, 1));
    }
    if (method == "openDefaultApps") {
        return open("ms-settings:defaultapps");
    }
    if (method == "registerAssoc") {
        return Answer(desktop_->register_file_association());
    }
    if (method == "getRecentFiles") {
        return Answer(Json(load_recent_files()));
    }
    if (method == "saveRecentFiles") {
        const bool has_list = args.is_array() && args.size() > 1 && args[1].is_array();
        save_recent_files(has_list ? args[1].get_ptr<const Json::array_t*>() : nullptr);
        return Answer(Json(true));
    }
    return common::fail("unknown method " + method);
}

webview::HostFunction HostDispatcher::host_function() const {
    return [dispatcher = *this](Json params) -> webview::HostResult {
        Answer result = dispatcher.call(std::move(params));
        if (!result) {
            return common::fail(webview::HostError::callback(std::move(result).error()));
        }
        return std::move(result).value();
    };
}

}  // namespace app

#include "app/dispatcher.h"

#include "app/debug_log.h"
#include "app/reading_places.h"
#include "app/recent_files.h"
#include "app/theme_store.h"
#include "common/version.h"
#include "shell/launch_target.h"
#include "shell/local_file.h"
#include "shell/platform.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>

namespace app {

using common::Json;

namespace {
using Answer = common::Result<webview::HostAnswer, std::string>;
}  // namespace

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

HostDispatcher::HostDispatcher(std::shared_ptr<Desktop> desktop, DocumentReader read_document,
                               std::size_t max_answer_bytes, DocumentAccepted accepted)
    : desktop_(std::move(desktop)),
      read_document_(within_answer_limit(std::move(read_document), max_answer_bytes)),
      accepted_(std::move(accepted)) {}

namespace {

// What a method works with: the desktop session, the document reader and the call's arguments
// (element 0 is the method's name).
struct Call {
    Desktop& desktop;
    const DocumentReader& read_document;
    const DocumentAccepted& accepted;
    DocumentParts& parts;
    const Json& args;
};

// readPath's answer for a record read: written straight as text, a large document's record is
// never built as a value. Only the newest read keeps the rest of its HTML for the page to ask for.
Answer document_answer(const DocumentAccepted& accepted, DocumentParts& parts,
                       const std::string& path, document::DocumentJson record, bool newest = true) {
    if (accepted) {
        accepted(path, record, newest);
    }
    return Answer(webview::JsonText{parts.answer(std::move(record), newest)});
}

// A whole number of at least 0 from argument n, or nothing.
std::optional<std::uint64_t> count_argument(const Json& args, std::size_t n) {
    if (!args.is_array() || n >= args.size() || !args[n].is_number_integer() ||
        args[n].get<std::int64_t>() < 0) {
        return std::nullopt;
    }
    return args[n].get<std::uint64_t>();
}

Answer open_target(Desktop& desktop, std::string_view target) {
    const std::optional<std::string> accepted = shell::accepted_launch_target(target);
    return Answer(Json(accepted.has_value() && desktop.open_target(*accepted)));
}

struct Method {
    std::string_view name;
    Answer (*run)(const Call&);
};

// Every host method; ui/host_methods.json lists the same names, and a test holds the two together.
constexpr Method methods[] = {
    {"appVersion", [](const Call&) { return Answer(Json(std::string(common::program_version))); }},
    {"closeWindow",
     [](const Call& c) {
         c.desktop.close_window();
         return Answer(Json(true));
     }},
    {"getReadingPlace",
     [](const Call& c) { return Answer(load_reading_place(argument_text(c.args, 1))); }},
    {"getRecentFiles", [](const Call&) { return Answer(Json(load_recent_files())); }},
    {"log",
     [](const Call& c) {
         log_page_message(argument_text(c.args, 1));
         return Answer(Json(true));
     }},
    {"openDefaultApps",
     [](const Call& c) { return open_target(c.desktop, "ms-settings:defaultapps"); }},
    {"openExternal",
     [](const Call& c) { return open_target(c.desktop, argument_text(c.args, 1)); }},
    {"openWithDesktop",
     [](const Call& c) {
         return Answer(
             shell::desktop_open_answer(c.desktop.open_with_desktop(argument_text(c.args, 1))));
     }},
    {"pickFile",
     [](const Call& c) {
         // The open document's path, when the page has one: the dialog starts in its folder.
         const bool has_path = c.args.size() > 1 && c.args[1].is_string();
         const std::optional<std::string> path = c.desktop.pick_file(
             has_path ? shell::dialog_start_folder(c.args[1].get<std::string>()) : std::string());
         return Answer(path ? Json(*path) : Json(nullptr));
     }},
    {"platform", [](const Call&) { return Answer(Json(std::string(shell::platform_name()))); }},
    {"print",
     [](const Call& c) {
         return Answer(Json{{"ok", c.desktop.print()}});
     }},
    {"readDocumentPart",
     [](const Call& c) {
         const std::optional<std::uint64_t> stream = count_argument(c.args, 1);
         const std::optional<std::uint64_t> index = count_argument(c.args, 2);
         if (!stream || !index) {
             return Answer(Json(nullptr));
         }
         return Answer(webview::JsonText{c.parts.part(*stream, *index)});
     }},
    {"readPath",
     [](const Call& c) {
         const std::string path = argument_text(c.args, 1);
         return document_answer(c.accepted, c.parts, path, c.read_document(path));
     }},
    {"registerAssoc", [](const Call& c) { return Answer(c.desktop.register_file_association()); }},
    {"unregisterAssoc",
     [](const Call& c) { return Answer(c.desktop.unregister_file_association()); }},
    {"saveReadingPlace",
     [](const Call& c) {
         const Json place = c.args.size() > 2 ? c.args[2] : Json(nullptr);
         return Answer(Json(save_reading_place(argument_text(c.args, 1), place)));
     }},
    {"saveRecentFiles",
     [](const Call& c) {
         const bool has_list = c.args.size() > 1 && c.args[1].is_array();
         save_recent_files(has_list ? c.args[1].get_ptr<const Json::array_t*>() : nullptr);
         return Answer(Json(true));
     }},
    {"saveTheme",
     [](const Call& c) {
         save_theme(argument_text(c.args, 1));
         return Answer(Json(true));
     }},
    {"setTitle",
     [](const Call& c) {
         c.desktop.set_title(argument_text(c.args, 1));
         return Answer(Json(true));
     }},
};

}  // namespace

std::vector<std::string_view> HostDispatcher::method_names() {
    std::vector<std::string_view> names;
    for (const Method& m : methods) {
        names.push_back(m.name);
    }
    return names;
}

Answer HostDispatcher::call(Json args) const {
    // No arguments at all reads as the empty name, which matches nothing.
    std::string method;
    if (args.is_array() && !args.empty() && args[0].is_string()) {
        method = args[0].get<std::string>();
    }
    for (const Method& m : methods) {
        if (m.name == method) {
            return m.run(Call{*desktop_, read_document_, accepted_, *parts_, args});
        }
    }
    return common::fail("unknown method " + method);
}

namespace {

webview::HostResult bridge_result(Answer result) {
    if (!result) {
        return common::fail(webview::HostError::callback(std::move(result).error()));
    }
    return std::move(result).value();
}

}  // namespace

webview::HostFunction HostDispatcher::host_function() const {
    return [dispatcher = *this](Json params) -> webview::HostResult {
        return bridge_result(dispatcher.call(std::move(params)));
    };
}

webview::DeferredHostFunction HostDispatcher::deferred_host_function() const {
    return [dispatcher = *this](Json params, const webview::Reply& reply) {
        const bool read = params.is_array() && !params.empty() && params[0] == "readPath";
        if (read) {
            const std::string path = argument_text(params, 1);
            const std::uint64_t number = ++dispatcher.order_->asked;
            try {
                std::thread([reader = dispatcher.read_document_, accepted = dispatcher.accepted_,
                             parts = dispatcher.parts_, order = dispatcher.order_, number, path,
                             reply] {
                    auto record = std::make_shared<document::DocumentJson>(reader(path));
                    reply.answer_on_loop([accepted, parts, order, number, path, record] {
                        // Reads end in any order; only one newer than every read answered
                        // before it is the page's current document.
                        const bool newest = number > order->answered;
                        order->answered = std::max(order->answered, number);
                        return bridge_result(
                            document_answer(accepted, *parts, path, std::move(*record), newest));
                    });
                }).detach();
                return;
            } catch (const std::system_error&) {
                // No thread: read here, as the plain binding does; a read still running ends
                // overtaken.
                dispatcher.order_->answered = number;
            }
        }
        webview::HostResult result = bridge_result(dispatcher.call(std::move(params)));
        reply.answer_on_loop([result = std::move(result)]() mutable { return std::move(result); });
    };
}

}  // namespace app

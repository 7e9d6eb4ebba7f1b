/*
 * Turns a host function's answer into the text for the page, passing ready JSON through and
 * printing values.
 */
#include "webview/host_answer.h"

namespace webview {

namespace {

std::string dumped(const common::Json& value) {
    // The default error handler would throw on bytes that are not UTF-8.
    return value.dump(-1, ' ', false, common::Json::error_handler_t::replace);
}

}  // namespace

std::string HostAnswer::text() const& {
    if (const auto* text = std::get_if<JsonText>(&answer_)) {
        return text->text;
    }
    return dumped(std::get<common::Json>(answer_));
}

std::string HostAnswer::text() && {
    if (auto* text = std::get_if<JsonText>(&answer_)) {
        return std::move(text->text);
    }
    return dumped(std::get<common::Json>(answer_));
}

}  // namespace webview

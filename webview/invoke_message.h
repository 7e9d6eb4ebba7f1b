#pragma once
// One call from the page: {"id": N, "method": "name", "params": [...]}.

#include "common/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace webview {

struct InvokeMessage {
    std::uint64_t id = 0;
    std::string method;
    common::Json params;  // always an array
};

// Deepest nesting of arrays and objects accepted, the message itself counting as one.
constexpr std::size_t max_message_depth = 128;

// Reads the message strictly: the three keys in any order, each exactly once, other keys
// skipped, exact types, nothing but white space after the value. Also accepts the array
// form [id, method, params]. nullopt for anything else.
std::optional<InvokeMessage> parse_invoke_message(std::string_view text);

}  // namespace webview

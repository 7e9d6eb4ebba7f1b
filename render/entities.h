#pragma once
// HTML5 named character references.

#include <optional>
#include <string_view>

namespace render {

// The UTF-8 text of a named reference, given its name without '&' and ';' ("amp" -> "&").
std::optional<std::string_view> lookup_entity(std::string_view name);

}  // namespace render

#pragma once
// HTML5 named character references.

#include <cstddef>
#include <optional>
#include <string_view>

namespace render {

// No name is longer ("CounterClockwiseContourIntegral" has 31 characters): a scan for a name
// stops here.
constexpr std::size_t max_entity_name = 32;

// The UTF-8 text of a named reference, given its name without '&' and ';' ("amp" -> "&").
std::optional<std::string_view> lookup_entity(std::string_view name);

}  // namespace render

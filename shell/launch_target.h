#pragma once
// Which link targets may be handed to the desktop at all: the trimmed text must begin with
// one of four schemes, compared byte for byte and case-sensitively.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Removes leading and trailing characters with the Unicode White_Space property; the inside
// is untouched. Invalid UTF-8 is never white space.
std::string_view trim_white_space(std::string_view text);

// The trimmed target when it begins with "http://", "https://", "mailto:" or "ms-settings:";
// nullopt for everything else.
std::optional<std::string> accepted_launch_target(std::string_view target);

}  // namespace shell

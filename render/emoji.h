#pragma once
// Internal to the engine: emoji shortcodes such as ":rocket:".

#include <string_view>

namespace render::detail {

// The emoji a shortcode name (without its colons) stands for, as UTF-8; empty for an unknown
// name.
std::string_view emoji_for(std::string_view name);

// Whether a character may be part of a shortcode name.
inline bool is_emoji_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
}

// The longest name there is: a longer run between colons is no shortcode.
std::size_t longest_emoji_name_length();

// Whether a text may hold a shortcode: a colon, then one to longest_emoji_name_length() name
// characters, then a colon. The colons of addresses ("https://") and of sentences ("Note: ")
// fail it, so most text is passed over on this quick look.
bool may_hold_shortcode(std::string_view text);

}  // namespace render::detail

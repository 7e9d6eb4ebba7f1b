#include "render/emoji.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace render::detail {

namespace {

struct EmojiShortcode {
    std::string_view name;
    std::string_view emoji;
};

#include "render/emoji_table.inc"

}  // namespace

std::string_view emoji_for(std::string_view name) {
    const auto* it =
        std::lower_bound(std::begin(emoji_shortcodes), std::end(emoji_shortcodes), name,
                         [](const EmojiShortcode& e, std::string_view n) { return e.name < n; });
    return it != std::end(emoji_shortcodes) && it->name == name ? it->emoji : std::string_view();
}

std::size_t longest_emoji_name_length() {
    return longest_emoji_name;
}

bool may_hold_shortcode(std::string_view text) {
    // The name characters scanned after one colon hold no colon, so the next search starts
    // past them: one walk over the text in all.
    for (std::size_t i = text.find(':'); i != std::string_view::npos;) {
        std::size_t j = i + 1;
        while (j < text.size() && j - i - 1 <= longest_emoji_name && is_emoji_name_char(text[j])) {
            ++j;
        }
        if (j < text.size() && text[j] == ':' && j > i + 1) {
            return true;
        }
        i = text.find(':', j);
    }
    return false;
}

}  // namespace render::detail

#pragma once
// UTF-8 decoding, encoding and strict validation.

#include <cstddef>
#include <string>
#include <string_view>

namespace render::utf8 {

// Decodes the code point starting at s[i] and advances i past it. An invalid or truncated
// sequence (overlong form, surrogate, above U+10FFFF, stray continuation byte) gives U+FFFD
// and advances i by one byte. Requires i < s.size().
char32_t decode(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of c; a surrogate or a value above U+10FFFF appends U+FFFD.
void append(char32_t c, std::string& out);

// Length of the well-formed sequence starting at s[i] (1 for an ASCII byte), or 0 when it is
// invalid or truncated. Requires i < s.size().
std::size_t sequence_length(std::string_view s, std::size_t i);

// True when the whole text is well-formed UTF-8 (no overlong forms, surrogates or values
// above U+10FFFF).
bool is_valid(std::string_view s);

}  // namespace render::utf8

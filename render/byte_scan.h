#pragma once
// Looking at eight bytes of text at once, for the scans that copy long plain runs unchanged.

#include <cstdint>

namespace render::detail {

// Nonzero when some byte of w equals c. The lowest flagged byte is always a true match (a false
// flag needs a true one below it), so everything before it can be copied as it is.
constexpr std::uint64_t has_byte(std::uint64_t w, unsigned char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & (ones * 0x80);
}

}  // namespace render::detail

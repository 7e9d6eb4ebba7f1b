#pragma once
// Looking at eight or sixteen bytes of text at once, for the scans that copy long plain runs
// unchanged.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace render::detail {

// Nonzero when some byte of w equals c. The lowest flagged byte is always a true match (a false
// flag needs a true one below it), so everything before it can be copied as it is.
constexpr std::uint64_t has_byte(std::uint64_t w, unsigned char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & (ones * 0x80);
}

// The first byte of text is the lowest of a word read from it: the scans count flagged bytes
// from the low end.
static_assert(std::endian::native == std::endian::little);

// Sixteen bytes in one register (SSE2 on x86-64, NEON on ARM), through the compiler's vector
// types so no target's intrinsics are named.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

inline Bytes16 load16(const char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Two words of up to eight bytes side by side, the rest zero: a short text read as its first
// and its last bytes, which may overlap.
inline Bytes16 pair16(std::uint64_t first, std::uint64_t last) {
    const std::uint64_t words[2] = {first, last};
    Bytes16 v;
    std::memcpy(&v, words, sizeof v);
    return v;
}

// Whether any byte of v is nonzero.
inline bool any16(Bytes16 v) {
    std::uint64_t lo;
    std::uint64_t hi;
    std::memcpy(&lo, &v, 8);
    std::memcpy(&hi, reinterpret_cast<const char*>(&v) + 8, 8);
    return (lo | hi) != 0;
}

// 0xFF in each byte of v that equals c, 0 elsewhere.
inline Bytes16 equal16(Bytes16 v, unsigned char c) {
    return reinterpret_cast<Bytes16>(v == c);
}

// The index of the first flagged byte of a mask from equal16 at or after from (below 16), or
// 16 when there is none.
inline std::size_t first_flagged16(Bytes16 mask, std::size_t from = 0) {
    std::uint64_t lo;
    std::uint64_t hi;
    std::memcpy(&lo, &mask, 8);
    std::memcpy(&hi, reinterpret_cast<const char*>(&mask) + 8, 8);
    if (from >= 8) {
        lo = 0;
        hi &= ~std::uint64_t{0} << (8 * (from - 8));
    } else {
        lo &= ~std::uint64_t{0} << (8 * from);
    }
    if (lo != 0) {
        return static_cast<std::size_t>(std::countr_zero(lo)) / 8;
    }
    if (hi != 0) {
        return 8 + static_cast<std::size_t>(std::countr_zero(hi)) / 8;
    }
    return 16;
}

// How many bytes of text equal c.
inline std::size_t count_byte(std::string_view text, unsigned char c) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t count = 0;
    std::size_t i = 0;
    while (n - i >= 16) {
        // Each lane counts its matches, subtracting the all-ones of each; 255 steps at most,
        // so no lane wraps, then the lanes are added up.
        Bytes16 lanes{};
        const std::size_t steps = std::min<std::size_t>((n - i) / 16, 255);
        for (std::size_t k = 0; k < steps; ++k, i += 16) {
            lanes -= equal16(load16(p + i), c);
        }
        for (int k = 0; k < 16; ++k) {
            count += lanes[k];
        }
    }
    for (; i < n; ++i) {
        count += static_cast<unsigned char>(p[i]) == c;
    }
    return count;
}

}  // namespace render::detail

#include "render/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// The count is taken sixteen bytes a step in lanes that are added up every 255 steps: lengths
// around a step and around that flush, with the byte at the ends, in every lane, and in runs
// long enough to fill a lane to its limit.
TEST(ByteScan, CountByteMatchesACountByteByByte) {
    const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 4079, 4080, 4081, 4096, 10000};
    for (std::size_t length : lengths) {
        for (std::size_t every : {1, 2, 7, 16, 17}) {
            std::string text(length, 'a');
            for (std::size_t i = 0; i < length; i += every) {
                text[i] = '\n';
            }
            if (length > 0) {
                text.back() = '\n';
            }
            const auto expected =
                static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
            EXPECT_EQ(render::detail::count_byte(text, '\n'), expected)
                << "length " << length << ", every " << every;
        }
    }
}

}  // namespace

#include "render/autolinks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Whether a trigger of a bare link starts in each stretch of one leaf, asked in the order of
// the leaf, backwards, and in order again, must be what a search of the leaf says: a trigger
// may lie in the stretch, run on past either end, or lie before or after it.
TEST(BareLinkTriggers, EachStretchIsAnsweredAsASearchOfTheLeaf) {
    const std::string_view leaf = "a https://b.c www.d.e f@g.h plain ww.w :// end@ w";
    const auto starts_in = [leaf](std::string_view s) {
        const auto begin = static_cast<std::size_t>(s.data() - leaf.data());
        for (std::size_t q = begin; q < begin + s.size(); ++q) {
            const std::string_view rest = leaf.substr(q);
            if (rest.starts_with("www.") || rest.starts_with("://") || rest.starts_with('@')) {
                return true;
            }
        }
        return false;
    };
    for (const std::size_t step : {1, 2, 3, 5, 8}) {
        std::vector<std::string_view> stretches;
        for (std::size_t at = 0; at < leaf.size(); at += step) {
            stretches.push_back(leaf.substr(at, step));
        }
        for (const bool backwards : {false, true, false}) {
            render::detail::BareLinkTriggers triggers(leaf);
            EXPECT_TRUE(triggers.any());
            for (std::size_t k = 0; k < stretches.size(); ++k) {
                const std::string_view stretch =
                    stretches[backwards ? stretches.size() - 1 - k : k];
                SCOPED_TRACE(std::string(stretch) + " in steps of " + std::to_string(step));
                EXPECT_EQ(triggers.within(stretch), starts_in(stretch));
            }
        }
    }
    EXPECT_FALSE(render::detail::BareLinkTriggers("no address here: w.w.w at ww.").any());
}

}  // namespace

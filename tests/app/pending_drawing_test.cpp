#include <gtest/gtest.h>

#include <random>

#include "tests/app/drawing_comparison.h"

namespace {

using pc::Key;

// A plan as users type it: Enter, then runs of 1 to 7 of one key, mostly 1 and 2, now and then a
// 3, an extended key or another key.
std::vector<Key> random_plan(std::mt19937& random, size_t length) {
    std::vector<Key> keys{Key{'\r'}};
    while (keys.size() < length) {
        const auto pick = random() % 100;
        const Key key = pick < 45   ? Key{'1'}
                        : pick < 90 ? Key{'2'}
                        : pick < 93 ? Key{'3'}
                        : pick < 97 ? Key{72, true}
                                    : Key{'x'};
        for (auto run = 1 + random() % 7; run > 0; --run) keys.push_back(key);
    }
    if (random() % 4 == 0) keys.push_back(Key{27});  // some end with Escape, the rest run out
    return keys;
}

TEST(PendingDrawing, TheFramesADeviceIsHandedAreThoseOfDrawingAtOnce) {
    std::mt19937 random(20261224);
    for (int plan = 0; plan < 16; ++plan) {
        const auto keys = random_plan(random, 10 + random() % 200);
        const std::uint32_t pattern = static_cast<std::uint32_t>(random());
        EXPECT_EQ(drawing_comparison::first_difference(keys, pattern), "") << "plan " << plan;
    }
}

TEST(PendingDrawing, ALongScrollAndRecolourBetweenTwoFramesIsDrawnExactly) {
    std::vector<Key> keys{Key{'\r'}};
    for (int day = 0; day < 300; ++day) keys.push_back(Key{day % 9 < 4 ? '1' : '2'});
    EXPECT_EQ(drawing_comparison::first_difference(keys, 0), "");  // frames 0, 97, 194 and the end
}

}  // namespace

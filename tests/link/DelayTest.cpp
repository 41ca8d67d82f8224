// Delay: the number of 20 ms slices for an argument, and event processing
// between the slices.
#include "link/Delay.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SliceCase {
    int n;
    int slices;
};

class DelaySlices : public ::testing::TestWithParam<SliceCase> {};

TEST_P(DelaySlices, SleepsTheNumberOfTwentyMillisecondSlices) {
    std::vector<int> sleeps;
    zb40::Delay(GetParam().n, [&sleeps](int ms) { sleeps.push_back(ms); });
    EXPECT_EQ(sleeps, std::vector<int>(static_cast<std::size_t>(GetParam().slices), 20));
    EXPECT_EQ(zb40::delaySliceCount(GetParam().n), GetParam().slices);
}

// n/20 rounds half to even (10 -> 0, 30 -> 2, 50 -> 2, 410 -> 20, 430 -> 22),
// then one slice per counter value 0, 20, 40, ... below it.
INSTANTIATE_TEST_SUITE_P(Arguments, DelaySlices,
                         ::testing::Values(SliceCase{0, 0}, SliceCase{10, 0}, SliceCase{-400, 0},
                                           SliceCase{30, 1}, SliceCase{50, 1}, SliceCase{410, 1},
                                           SliceCase{430, 2}, SliceCase{1000, 3}, SliceCase{10000, 25},
                                           SliceCase{15000, 38}, SliceCase{20000, 50}),
                         [](const auto &info) {
                             const int n = info.param.n;
                             return (n < 0 ? "minus" + std::to_string(-n) : std::to_string(n));
                         });

TEST(Delay, ProcessesPendingEventsAfterEachSlice) {
    int handled = 0;
    std::vector<int> handledBeforeSlice;
    QTimer::singleShot(0, [&handled] { ++handled; });
    zb40::Delay(1000, [&](int) {
        handledBeforeSlice.push_back(handled);
        QTimer::singleShot(0, [&handled] { ++handled; });
    });
    // The event posted before a slice has run before the next one.
    EXPECT_EQ(handledBeforeSlice, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(handled, 4);
}

TEST(Delay, RealSlicesSleepAboutTwentyMilliseconds) {
    QElapsedTimer clock;
    clock.start();
    zb40::Delay(1000); // 3 slices: nominal 60 ms
    EXPECT_GE(clock.elapsed(), 58);
    EXPECT_LT(clock.elapsed(), 1000);
}

} // namespace

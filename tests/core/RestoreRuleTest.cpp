// When a frame saved before a write may be written back onto a module.
#include "core/RestoreRule.h"

#include "CanonicalFrame.h"

#include <gtest/gtest.h>

namespace {

using namespace zb40;

// The frame with `chars` put at 1-based `position`.
std::string with(std::string frame, std::size_t position, const std::string &chars) {
    frame.replace(position - 1, chars.size(), chars);
    return frame;
}

TEST(RestoreRuleTest, ASavedFrameMustBeAWholeZb40FrameThatDecodes) {
    const std::string whole = testing_support::canonicalFrame();
    struct Case {
        const char *name;
        std::string saved;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"whole", whole, std::nullopt},
        {"damaged carried positions", with(with(whole, 5, "\x01"), 260, "\xff\x00"), std::nullopt},
        {"empty", "", "ma 0 znaków zamiast 261"},
        {"truncated", whole.substr(0, 100), "ma 100 znaków zamiast 261"},
        {"one short", whole.substr(0, 260), "ma 260 znaków zamiast 261"},
        {"a line end after it", whole + "\n", "ma 262 znaków zamiast 261"},
        {"another tag", with(whole, 1, "DATA"), "nie zaczyna się od DANE"},
        {"lower-case tag", with(whole, 1, "dane"), "nie zaczyna się od DANE"},
        {"a settings record's length", std::string(261, '\x0c'), "nie zaczyna się od DANE"},
        {"CzasPol not hexadecimal", with(whole, 140, "G1"), "nieczytelne pole CzasPol 140-141"},
        {"CzasPrzel not hexadecimal", with(whole, 10, "x0"), "nieczytelne pole CzasPrzel 10-11"},
    };
    for (const Case &c : cases) EXPECT_EQ(savedFrameProblem(c.saved), c.problem) << c.name;
}

TEST(RestoreRuleTest, OnlyAModuleHoldingTheUnsentPositionsMayTakeASavedFrame) {
    const std::string saved = testing_support::canonicalFrame();
    struct Case {
        const char *name;
        std::string current;
        bool holds;
    };
    const Case cases[] = {
        {"the same frame", saved, true},
        {"every sent position differs", with(saved, 6, std::string(254, '#')), true},
        {"a frame that does not decode, same ends", with(saved, 140, "G1"), true},
        {"position 1", with(saved, 1, "X"), false},
        {"position 5", with(saved, 5, "R"), false},
        {"position 260", with(saved, 260, "Y"), false},
        {"position 261", with(saved, 261, "Y"), false},
        {"shorter", saved.substr(0, 259), false},
        {"longer", saved + "Z", false},
        {"nothing read", "", false},
    };
    for (const Case &c : cases) EXPECT_EQ(holdsUnsentPositionsOf(c.current, saved), c.holds) << c.name;
    // A saved frame that is not whole fits no module.
    EXPECT_FALSE(holdsUnsentPositionsOf(saved, saved.substr(0, 260)));
}

} // namespace

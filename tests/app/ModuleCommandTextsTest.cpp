// The status-bar texts of a module's state, network and version.
#include "app/ModuleCommandTexts.h"

#include "CanonicalFrame.h"

#include <gtest/gtest.h>

namespace zb40 {
namespace {

using testing_support::canonicalFrame;
using testing_support::withAt;

TEST(StatusTexts, StateVersionAndNetwork)
{
    EXPECT_EQ(stateStatusText("AA"), "  INIT");
    EXPECT_EQ(stateStatusText("55"), "  INIT");
    EXPECT_EQ(stateStatusText("03"), "  Z_PIN");
    // State "00" and a missing state both give an empty text, so the panel shows nothing for
    // either.
    EXPECT_EQ(stateStatusText("00"), "");
    EXPECT_EQ(stateStatusText(""), "");

    EXPECT_EQ(networkStatusText(Network::Plus), "  -  PLUS GSM");
    EXPECT_EQ(networkStatusText(Network::Idea), "  -  GSM IDEA");
    EXPECT_EQ(networkStatusText(Network::Era), "  -  ERA GSM");
    EXPECT_EQ(networkStatusText(Network::None), "");
    EXPECT_EQ(versionStatusText(decodeFrame(canonicalFrame())), "Wersja: 25  -  GSM IDEA");
    // "C0" at position 24 stands for no network. The whole text is then empty, although the frame
    // still carries version 25, as the line before shows.
    EXPECT_EQ(versionStatusText(decodeFrame(withAt(canonicalFrame(), 24, "C0"))), "");
}

} // namespace
} // namespace zb40

// "Odczytaj" of a module whose frame does not decode, against the simulator on
// a pseudo-terminal: whatever kind of bad character stops the decoding, the
// window keeps every value it showed, all or nothing.
#include "FrameText.h"
#include "LinkedWindowFixture.h"
#include "SettingsComparison.h"

#include "app/fields/ChoiceButton.h"
#include "app/fields/MaskedEdit.h"

using zb40test::SimulatorProcess;
using zb40test::withText;

namespace {

struct BadFrame {
    const char *name;
    int position;     // counted from 1
    QByteArray text;  // laid over the frame there
};

class UndecodableFrame : public LinkedWindowTest, public ::testing::WithParamInterface<BadFrame> {};

TEST_P(UndecodableFrame, LeavesTheWindowAsItWas) {
    const BadFrame &c = GetParam();
    start({}, withText(SimulatorProcess::builtInFrame(), c.position, c.text));
    // A window that differs from the design defaults in the fields a read sets first.
    w->MaskEditKlient->setValue(QStringLiteral("+48577777777"));
    w->MaskEdit1->setValue(QStringLiteral("+48600000001"));
    w->RadioERA->setValue(true);
    openPort();
    const zb40::ModuleSettings before = w->settings();
    press(w->Button34);

    EXPECT_TRUE(zb40test::sameSettings(w->settings(), before));
    EXPECT_EQ(w->statusText(0), QString::fromUtf8("Błędne dane z modułu ! Spróbuj jeszcze raz"));
    EXPECT_TRUE(w->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UndecodableFrame,
    ::testing::Values(BadFrame{"NulInAListNumber", 10, QByteArray("\x00", 1)},
                      BadFrame{"ByteWithoutCp1250CharacterInTheFlagByte", 24, QByteArray("\x98")},
                      BadFrame{"VersionNotDecimal", 8, QByteArray("2a")},
                      BadFrame{"SpaceInATime", 18, QByteArray(" ")},
                      BadFrame{"LetterBeyondFInACode", 128, QByteArray("g")},
                      BadFrame{"SignInTheLastSelectionGroup", 136, QByteArray("-1")},
                      BadFrame{"PolishLetterInTheTestCode", 148, QByteArray("\xB9")}),
    [](const ::testing::TestParamInfo<BadFrame> &i) { return std::string(i.param.name); });

} // namespace

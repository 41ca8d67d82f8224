// What the window shows of the frame transactions as they run: the status
// texts, Postep, the message box and CheckBox1, driven by the module
// simulator's protocol in this process on simulated time.
#include "FrameText.h"
#include "WindowFixture.h"

#include "InProcessModule.h"
#include "MessageBoxWatcher.h"
#include "SimulatedClock.h"
#include "app/TransactionDisplay.h"
#include "app/fields/FlagBox.h"
#include "app/fields/MaskedEdit.h"
#include "link/FrameTransactions.h"

#include <QProgressBar>

#include <memory>

using namespace zb40;
using zb40sim::ModuleBehaviour;
using zb40test::InProcessModule;
using zb40test::SimulatedClock;

namespace {

const QString kWaiting = QString::fromUtf8("Oczekiwanie na odpowiedź z modułu.");
const QString kVerifying = QStringLiteral("Weryfikacja...");
const QString kNoReady = QString::fromUtf8("Brak odpowiedzi z modułu... sprawdź podłączenie!");
const QString kUnexpected = QString::fromUtf8("Wystąpił nieoczekiwany błąd !!!");
const QString kBroken = QString::fromUtf8("Połączenie z nadajnikiem zostało przerwane w trakcie programowania !!!");
const QString kWriteFailed = QString::fromUtf8("Wystąpił błąd podczas programowania !");
const QString kWriteDone = QString::fromUtf8("Programowanie zakończone !");
// The PIN the simulated module accepts: with state "03", a read using this one reaches
// verification, while "1234" stays at the waiting text.
const QString kPin = QStringLiteral("5826");

using zb40test::withText;

// Runs real transactions between an in-process module and a real window. FrameTransactions talks
// to the module, takes its time from the clock and reports through the display, which writes to
// the window; the tests then look at the window alone. Each test must call connectModule before it
// uses `transactions` or `display`, which are null until then.
class TransactionDisplayTest : public WindowTest {
protected:
    // Builds the chain in dependency order: the clock takes the module, the display takes the
    // window, and the transactions take all three by reference.
    void connectModule(ModuleBehaviour behaviour = {}, const QByteArray &frame = {}) {
        module = std::make_unique<InProcessModule>(std::move(behaviour), frame);
        clock = std::make_unique<SimulatedClock>(*module);
        display = std::make_unique<TransactionDisplay>(*w);
        transactions = std::make_unique<FrameTransactions>(*module, *clock, *display);
        // Status panel 0 when answer bytes arrive, once per text.
        QObject::connect(module.get(), &SerialLine::dataReceived, [this] {
            // Only consecutive repeats are dropped, so an answer arriving in several pieces under
            // one text adds one entry, while a text that comes back after another is recorded
            // again.
            if (panel0OnArrival.isEmpty() || panel0OnArrival.last() != w->statusText(0)) panel0OnArrival << w->statusText(0);
        });
    }
    // ZapisProcka runs to its end first; its result reaches the window only through
    // showWriteOutcome, so a test calling ZapisProcka alone would miss the final text.
    void write(const QByteArray &frame) { display->showWriteOutcome(transactions->ZapisProcka(frame, kPin)); }

    const QByteArray builtIn = InProcessModule::builtInFrame();
    // Declaration order matters: members are destroyed in reverse, so the transactions go before
    // the display, clock and module they were built on.
    std::unique_ptr<InProcessModule> module;
    std::unique_ptr<SimulatedClock> clock;
    std::unique_ptr<TransactionDisplay> display;
    std::unique_ptr<FrameTransactions> transactions;
    QStringList panel0OnArrival;
    MessageBoxWatcher boxes;
};

TEST_F(TransactionDisplayTest, ReadWaitsWithItsTextAndVerifiesTheAcceptedFrame) {
    connectModule();
    transactions->OdczytProcka(kPin);
    ASSERT_FALSE(panel0OnArrival.isEmpty());
    EXPECT_EQ(panel0OnArrival.first(), kWaiting);
    EXPECT_EQ(w->statusText(0), kVerifying);
    EXPECT_EQ(w->statusText(2), "");
}

TEST_F(TransactionDisplayTest, SilentModuleLeavesOneDotPerAttempt) {
    ModuleBehaviour silent;
    silent.silent = true;
    connectModule(silent);
    transactions->OdczytProcka(kPin);
    EXPECT_EQ(w->statusText(0), kWaiting + QString(12, '.'));
}

TEST_F(TransactionDisplayTest, AnswerFollowedByCrLfAddsADotBeforeTheNextAttempt) {
    ModuleBehaviour crlf;
    crlf.crlf = true;
    connectModule(crlf);
    transactions->OdczytProcka(kPin);
    // Twelve texts on arrival, yet twelve dots at the end: the first answer arrives before any
    // dot, so the last dot appears after the last recorded text.
    ASSERT_EQ(panel0OnArrival.size(), 12);
    EXPECT_EQ(panel0OnArrival[0], kWaiting);
    EXPECT_EQ(panel0OnArrival[1], kWaiting + ".");
    EXPECT_EQ(w->statusText(0), kWaiting + QString(12, '.'));
}

struct StateCase {
    const char *name;
    QByteArray state;
    QString oldPin;
    QString panel0;
    QString panel2;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StateCase; failures then print the case name instead of raw bytes.
void PrintTo(const StateCase &c, std::ostream *os) { *os << c.name; }

class ReadState : public TransactionDisplayTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ReadState, OnlyThePinChangeShowsWhileReading) {
    const StateCase &c = GetParam();
    // Lays the two state characters over positions 6 and 7 of the built-in frame, counted from 1.
    connectModule({}, withText(builtIn, 6, c.state));
    transactions->OdczytProcka(c.oldPin);
    EXPECT_EQ(w->statusText(0), c.panel0);
    EXPECT_EQ(w->statusText(2), c.panel2);
}

// The first two cases differ only in the PIN: panel 2 reports the pending change either way, but
// only the right PIN moves panel 0 on to verification.
INSTANTIATE_TEST_SUITE_P(
    States, ReadState,
    ::testing::Values(StateCase{"PinChangeWrongPin", "03", "1234", kWaiting, "  Z_PIN"},
                      StateCase{"PinChangeRightPin", "03", kPin, kVerifying, "  Z_PIN"},
                      StateCase{"Init", "55", kPin, kVerifying, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TransactionDisplayTest, WriteRequestWithoutOShowsNoAnswerAndTouchesNothingElse) {
    ModuleBehaviour b;
    b.writeAnswer = "";
    connectModule(b);
    // A non-zero value and a ticked box, so that a reset of either by the failed write would show.
    w->setProgress(17);
    w->CheckBox1->setValue(true);
    write(builtIn);
    EXPECT_EQ(w->statusText(0), kNoReady);
    EXPECT_EQ(w->Postep->value(), 17);
    EXPECT_TRUE(w->CheckBox1->value());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TransactionDisplayTest, UnacknowledgedCharacterShowsTheErrorThenTheBoxThenEmptiesPostep) {
    ModuleBehaviour b;
    b.stopAckAfter = 99;
    connectModule(b);
    w->CheckBox1->setValue(true);
    QString panel0WhileUp;
    int postepWhileUp = -1;
    // Postep is emptied by the time write() returns, so its value beside the open box can only be
    // caught here. The initial -1 would remain if no box appeared.
    boxes.onShown = [&] {
        panel0WhileUp = w->statusText(0);
        postepWhileUp = w->Postep->value();
    };
    write(builtIn);
    // The callback holds references to this test's locals, while `boxes` belongs to the fixture
    // and outlives them.
    boxes.onShown = nullptr;

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.texts().first(), kBroken);
    EXPECT_EQ(panel0WhileUp, kUnexpected);
    EXPECT_EQ(postepWhileUp, 99);
    EXPECT_EQ(w->Postep->value(), 0);
    EXPECT_EQ(w->statusText(0), kUnexpected);
    EXPECT_TRUE(w->CheckBox1->value());
}

TEST_F(TransactionDisplayTest, ReadBackThatDiffersShowsTheFailureAndKeepsThePinChange) {
    ModuleBehaviour b;
    b.readbackDiff = 100;
    connectModule(b);
    w->CheckBox1->setValue(true);
    write(builtIn);
    EXPECT_EQ(w->statusText(0), kWriteFailed);
    EXPECT_TRUE(w->CheckBox1->value());
    EXPECT_EQ(w->Postep->value(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TransactionDisplayTest, VerifiedWriteFillsPostepAndMarksThePinChangeDone) {
    connectModule();
    w->CheckBox1->setValue(true);
    // Shows that ticking CheckBox1 enabled the field; without this, finding it disabled at the end
    // would prove nothing.
    ASSERT_TRUE(w->OperPIN->isEnabled());
    QList<int> postep;
    // valueChanged fires only when the value differs, so positions acknowledged after the bar is
    // full at 247 add no entries.
    QObject::connect(w->Postep, &QProgressBar::valueChanged, [&postep](int v) { postep << v; });
    write(withText(builtIn, 6, "03"));

    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(w->statusText(2), "  Z_PIN"); // from the read-back
    EXPECT_FALSE(w->CheckBox1->value());
    EXPECT_FALSE(w->OperPIN->isEnabled()); // CheckBox1's reaction ran
    // One step per acknowledged position; full from 247 on; back to 0 before the read-back.
    QList<int> expected;
    // 242 values, 6 to 247, then the single 0: a skipped, repeated or out-of-order step fails the
    // comparison.
    for (int p = 6; p <= 247; ++p) expected << p;
    expected << 0;
    EXPECT_EQ(postep, expected);
    EXPECT_EQ(boxes.count(), 0);
}

} // namespace

// Reactions of controls to each other, by the installer and by commands.
#include "WindowFixture.h"

#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

using namespace zb40;

namespace {
void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
} // namespace

TEST_F(WindowTest, PinChangeBoxEnablesThePinBoxesWhoeverChangesIt) {
    showActive();
    w->OperPIN->setValue("1111");
    click(w->CheckBox1); // the installer
    EXPECT_TRUE(w->CheckBox1->value());
    EXPECT_TRUE(w->OperPIN->isEnabled());
    EXPECT_TRUE(w->NewPIN->isEnabled());
    w->CheckBox1->setValue(false); // a verified write clears it
    EXPECT_FALSE(w->OperPIN->isEnabled());
    EXPECT_FALSE(w->NewPIN->isEnabled());
    EXPECT_EQ(w->OperPIN->value(), "1111");
    EXPECT_EQ(w->NewPIN->value(), "5826");
    w->CheckBox1->setValue(true); // a command
    EXPECT_TRUE(w->OperPIN->isEnabled());
    EXPECT_TRUE(w->NewPIN->isEnabled());
}

TEST_F(WindowTest, RelayFaultBoxDisablesPk2WithoutChangingItsChoice) {
    showActive();
    click(w->RadioButton3);
    click(w->CheckBox2);
    EXPECT_FALSE(w->RadioButton3->isEnabled());
    EXPECT_FALSE(w->RadioButton4->isEnabled());
    EXPECT_TRUE(w->RadioButton3->value());
    EXPECT_TRUE(w->RadioButton1->isEnabled());
    // A command may still set a disabled button; the box's state rules the enabling.
    w->RadioButton4->setValue(true);
    EXPECT_TRUE(w->RadioButton4->value());
    w->CheckBox2->setValue(false);
    EXPECT_TRUE(w->RadioButton3->isEnabled());
    EXPECT_TRUE(w->RadioButton4->isEnabled());
    EXPECT_TRUE(w->RadioButton4->value());
    EXPECT_FALSE(w->RadioButton3->value());
}

TEST_F(WindowTest, NetworkButtonFillsItsSmsCentreOnlyWhenItBecomesChecked) {
    showActive();
    click(w->RadioERA);
    EXPECT_TRUE(w->RadioERA->value());
    EXPECT_EQ(w->MaskEdit1->value(), "+48602951111");

    click(w->RadioPLUS);
    EXPECT_EQ(w->MaskEdit1->value(), "+48601000310");
    EXPECT_FALSE(w->RadioERA->value());
    w->MaskEdit1->setValue("+48123456789"); // edited
    click(w->RadioPLUS);                    // already checked: nothing
    EXPECT_EQ(w->MaskEdit1->value(), "+48123456789");
    w->RadioPLUS->setValue(true); // by a command, already checked: nothing
    EXPECT_EQ(w->MaskEdit1->value(), "+48123456789");
    click(w->RadioIDEA);
    EXPECT_EQ(w->MaskEdit1->value(), "+48501200777");

    // A command checking another network runs its reaction and clears the others.
    w->MaskEdit1->setValue("+48111111111");
    w->RadioERA->setValue(true);
    EXPECT_EQ(w->MaskEdit1->value(), "+48602951111");
    EXPECT_FALSE(w->RadioIDEA->value());
    EXPECT_FALSE(w->RadioPLUS->value());

    // Clearing runs nothing: one button, then the whole group.
    w->MaskEdit1->setValue("+48222222222");
    w->RadioERA->setValue(false);
    EXPECT_FALSE(w->RadioERA->value());
    w->RadioIDEA->setValue(true);
    w->MaskEdit1->setValue("+48333333333");
    for (ChoiceButton *b : {w->RadioPLUS, w->RadioIDEA, w->RadioERA}) b->setValue(false);
    EXPECT_FALSE(w->RadioPLUS->value() || w->RadioIDEA->value() || w->RadioERA->value());
    EXPECT_EQ(w->MaskEdit1->value(), "+48333333333");
    // The group still works as one afterwards.
    click(w->RadioPLUS);
    click(w->RadioIDEA);
    EXPECT_FALSE(w->RadioPLUS->value());
    EXPECT_TRUE(w->RadioIDEA->value());
    EXPECT_EQ(w->MaskEdit1->value(), "+48501200777");
}

TEST_F(WindowTest, RelayGroupsAreIndependentAndClearableFromCode) {
    w->RadioButton1->setValue(true);
    EXPECT_FALSE(w->RadioButton2->value());
    EXPECT_TRUE(w->RadioButton4->value()); // Pk2 untouched
    w->RadioButton3->setValue(false);
    w->RadioButton4->setValue(false);
    EXPECT_FALSE(w->RadioButton3->value() || w->RadioButton4->value());
    EXPECT_TRUE(w->RadioButton1->value());
}

TEST_F(WindowTest, TestKindEnablesTheNoConfirmationBoxOnlyWhenTheInstallerPicks) {
    showActive();
    w->RodzTest->setFocus();
    struct Step {
        Qt::Key key;
        int index;
        bool enabled;
    };
    // From "SMS (res)": down to "CLIP (res)", "SMS", "CLIP", up to "SMS".
    for (const Step &s : {Step{Qt::Key_Down, 1, true}, Step{Qt::Key_Down, 2, false}, Step{Qt::Key_Down, 3, true},
                          Step{Qt::Key_Up, 2, false}}) {
        if (s.index == 3) w->CheckBox3->setValue(true);
        QTest::keyClick(w->RodzTest, s.key);
        EXPECT_EQ(w->RodzTest->index(), s.index);
        EXPECT_EQ(w->CheckBox3->isEnabled(), s.enabled) << "index " << s.index;
    }
    EXPECT_TRUE(w->CheckBox3->value()); // "CLIP" ticked, then "SMS": ticked but disabled

    // A command setting the index runs nothing; an index outside the list selects nothing.
    w->RodzTest->setIndex(1);
    EXPECT_FALSE(w->CheckBox3->isEnabled());
    w->RodzTest->setIndex(7);
    EXPECT_EQ(w->RodzTest->index(), -1);
    w->RodzTest->setIndex(-5);
    EXPECT_EQ(w->RodzTest->index(), -1);
    // The rule for no selection (a command applies it itself): enabled.
    w->RodzTestChange();
    EXPECT_TRUE(w->CheckBox3->isEnabled());
}

TEST_F(WindowTest, OtherFlagsAndListsHaveNoReactions) {
    const auto before = w->settings();
    w->CheckBox3->setValue(true);
    w->TypTest->setIndex(1);
    w->b1->setValue(false);
    w->d11->setValue(true);
    auto after = w->settings();
    after.CheckBox3 = false;
    after.TypTest = 0;
    after.b1 = true;
    after.d11 = false;
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(w->CheckBox3->isEnabled());
}

TEST_F(WindowTest, Timer3RunsOneIntervalEachTimeItIsStarted) {
    QSignalSpy fired(w->Timer3, &QTimer::timeout);
    // Started and stopped early: its reaction never runs.
    w->Timer3->start();
    QTest::qWait(50);
    w->Timer3->stop();
    // Started and left alone: off again one interval later.
    QElapsedTimer clock;
    clock.start();
    w->Timer3->start();
    ASSERT_TRUE(fired.wait(4000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 1990);
    EXPECT_LT(elapsed, 3500);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_FALSE(w->Timer3->isActive());
}

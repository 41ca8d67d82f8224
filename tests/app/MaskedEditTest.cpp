// Masked text boxes: values laid out by commands, the refusal to leave a box
// the installer left incomplete, Escape, and the hidden PINs.
#include "WindowFixture.h"

#include "app/fields/MaskedEdit.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>

using namespace zb40;

TEST(MaskedEditValue, CommandTextsAreLaidOutUnchanged) {
    struct Case {
        MaskTemplate kind;
        QString set;
        QString read;
    };
    const std::vector<Case> cases{
        {MaskTemplate::Phone, "+48601000310", "+48601000310"},
        {MaskTemplate::Phone, "", "+48         "},
        {MaskTemplate::Phone, "+48", "+48         "},
        {MaskTemplate::Phone, "+48 6       ", "+48 6       "}, // an empty position stays where it is
        {MaskTemplate::Phone, "+4860100031", "+4860100031 "},
        {MaskTemplate::EventCode, " 1", " 1"},
        {MaskTemplate::EventCode, "", "  "},
        {MaskTemplate::EventCode, QString::fromUtf8("Ż#"), QString::fromUtf8("Ż#")},
        {MaskTemplate::TestCode, "", "  "},
        {MaskTemplate::TestCode, "7", "7 "},
        {MaskTemplate::AnyPin, "ab1", "ab1 "},
        {MaskTemplate::DigitPin, "", "    "},
    };
    for (const auto &c : cases) {
        MaskedEdit e(c.kind);
        e.setValue(c.set);
        EXPECT_EQ(e.value(), c.read) << "set '" << c.set.toStdString() << "'";
        EXPECT_EQ(e.value().size(), e.templateLength());
        EXPECT_FALSE(e.isModified());
    }
}

TEST(MaskedEditValue, EmptyPositionsShowTheirPlaceholder) {
    MaskedEdit phone(MaskTemplate::Phone);
    phone.setValue("");
    EXPECT_EQ(phone.displayText(), "+48_________");
    MaskedEdit code(MaskTemplate::EventCode);
    code.setValue("");
    EXPECT_EQ(code.displayText(), "  ");
    MaskedEdit test(MaskTemplate::TestCode);
    test.setValue("");
    EXPECT_EQ(test.displayText(), "__");
}

TEST_F(WindowTest, PinBoxesShowMaskingCharactersButHoldTheCharacters) {
    for (MaskedEdit *pin : {w->OldPIN, w->OperPIN, w->NewPIN}) {
        EXPECT_EQ(pin->value(), "5826");
        EXPECT_FALSE(pin->displayText().contains("5826"));
        EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    }
    showActive();
    w->OldPIN->setFocus();
    w->OldPIN->setCursorPosition(0);
    QTest::keyClicks(w->OldPIN, "a");
    EXPECT_EQ(w->OldPIN->value(), "a826");
    EXPECT_TRUE(w->OldPIN->isModified());
    EXPECT_EQ(w->OldPIN->echoMode(), QLineEdit::Password);
}

class RefusalTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        showActive();
        w->MaskEdit2->setValue(""); // as a command leaves it: "+48" and nine empty positions
        w->MaskEdit2->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w->MaskEdit2);
    }

    void typeAt(int position, const char *keys) {
        w->MaskEdit2->deselect();
        w->MaskEdit2->setCursorPosition(position);
        QTest::keyClicks(w->MaskEdit2, keys);
    }
};

TEST_F(RefusalTest, UnchangedIncompleteBoxMayBeLeft) {
    QTest::keyClick(w->MaskEdit2, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->MaskEdit2);
}

TEST_F(RefusalTest, ChangedIncompleteBoxKeepsTheFocusOnTabAndShiftTab) {
    typeAt(3, "5");
    EXPECT_EQ(w->MaskEdit2->value(), "+485        ");
    for (auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        w->MaskEdit2->setCursorPosition(0);
        QTest::keyClick(w->MaskEdit2, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w->MaskEdit2);
        EXPECT_EQ(w->MaskEdit2->cursorPosition(), 4); // first empty required position
    }
    EXPECT_EQ(w->MaskEdit2->value(), "+485        ");
}

TEST_F(RefusalTest, ChangedIncompleteBoxSwallowsAClickOnAButton) {
    typeAt(3, "5");
    QSignalSpy clicked(w->Button30, &QPushButton::clicked);
    // The real path of a click: through the window.
    const QPoint inWindow = w->Button30->mapTo(w.get(), w->Button30->rect().center());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, inWindow);
    // And straight to the widget.
    QTest::mouseClick(w->Button30, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->MaskEdit2);
    EXPECT_EQ(w->MaskEdit2->cursorPosition(), 4);

    // A click into the box itself is its own business.
    const QPoint inBox = w->MaskEdit2->mapTo(w.get(), w->MaskEdit2->rect().center());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, inBox);
    EXPECT_EQ(QApplication::focusWidget(), w->MaskEdit2);

    // Completed, the box lets go and the button works again.
    typeAt(4, "01000310");
    EXPECT_EQ(w->MaskEdit2->value(), "+48501000310");
    // "Zapisz" now opens its dialog: cancel it.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) dialog->reject();
    });
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, inWindow);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(RefusalTest, EscapeUndoesTheChangeAndTheBoxMayBeLeft) {
    typeAt(3, "5");
    QTest::keyClick(w->MaskEdit2, Qt::Key_Escape);
    EXPECT_EQ(w->MaskEdit2->value(), "+48         ");
    QTest::keyClick(w->MaskEdit2, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->MaskEdit2);
}

TEST_F(RefusalTest, CompleteTextMayBeLeftAndRequiredPositionsFollowTheTemplate) {
    typeAt(3, "601000310");
    QTest::keyClick(w->MaskEdit2, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->MaskEdit2);
    EXPECT_EQ(w->MaskEdit2->value(), "+48601000310");

    // An event code needs both characters; the test code needs none.
    w->LB->setFocus(Qt::TabFocusReason);
    w->LB->deselect();
    w->LB->setCursorPosition(1);
    QTest::keyClick(w->LB, Qt::Key_Delete);
    EXPECT_EQ(w->LB->value(), "N ");
    QTest::keyClick(w->LB, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->LB);
    EXPECT_EQ(w->LB->cursorPosition(), 1);
    QTest::keyClick(w->LB, Qt::Key_Escape);
    EXPECT_EQ(w->LB->value(), "NB");

    w->KodTest->setFocus(Qt::TabFocusReason);
    w->KodTest->selectAll();
    QTest::keyClick(w->KodTest, Qt::Key_Delete);
    EXPECT_EQ(w->KodTest->value(), "  ");
    QTest::keyClick(w->KodTest, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->KodTest);
}

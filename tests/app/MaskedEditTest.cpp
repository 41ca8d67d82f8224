// Masked text boxes: values laid out by commands, the refusal to leave a box
// the installer left incomplete, Escape, and the hidden PINs.
#include "WindowFixture.h"

#include "app/fields/MaskedEdit.h"
#include "core/Cp1250.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <cstring>
#include <random>

using namespace zb40;

// Tests the masked text box first on its own and then inside the main window. A box holds one
// character for each template position, with a space standing for an empty one, and two ways lead
// into it: setValue(), which lays a text in and leaves the box unmodified, and the keyboard or the
// menu, which follow the template and mark it modified. Whether the box may be left depends on
// both facts together, a change by the installer and a required position still empty. The window
// tests at the end check this with real focus changes and clicks, starting from an incomplete box
// prepared by their fixture.
TEST(MaskedEditValue, CommandTextsAreLaidOutUnchanged) {
    struct Case {
        MaskTemplate kind;
        QString set;
        QString read;
    };
    // Short texts are filled up with spaces to the template's length: "+4860100031" has 11
    // characters and is read back with one space as the twelfth. An empty phone text still gets
    // its literals, while a template without literals becomes all spaces.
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
        // The length never depends on the content, so an index into the value is always a template
        // position.
        EXPECT_EQ(e.value().size(), e.templateLength());
        // Laying in a value does not count as an edit, which is what later allows an incomplete
        // box to be left untouched.
        EXPECT_FALSE(e.isModified());
    }
}

// The placeholder belongs to the template: phone and test codes show an underscore, but an event
// code shows a blank, so an empty one looks like two spaces.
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

// Every single-byte character a module or a file can hold, laid into every
// input position of every template, is read back unchanged; the box draws an
// empty position as its placeholder and every held character as something
// visible that is not the placeholder.
TEST(MaskedEditValue, EveryCharacterLaidInIsReadBackAndDrawnVisibly) {
    // The fixed seed makes the generator start from the same state on each run, so a failing case
    // can be repeated with the same library.
    std::mt19937 rng(0x4D41534B);
    // Builds a table in which index b holds the character for byte b. The string starts with a
    // zero byte, which survives because the conversion goes by length and not by a terminator.
    const QString cp1250 = QString::fromStdString(utf8FromCp1250([] {
        std::string all;
        for (int b = 0; b < 256; ++b) all += char(b);
        return all;
    }()));
    // One byte must give exactly one QChar; otherwise the lookups below would be shifted.
    ASSERT_EQ(cp1250.size(), 256);
    struct Kind {
        MaskTemplate kind;
        QString literals;
        int inputs;
        QChar placeholder;
    };
    // Each entry lists the literals, the number of input positions after them and the placeholder
    // an empty position is drawn with.
    const std::vector<Kind> kinds{{MaskTemplate::Phone, "+48", 9, '_'},    {MaskTemplate::DigitPin, "", 4, '_'},
                                  {MaskTemplate::AnyPin, "", 4, '_'},      {MaskTemplate::EventCode, "", 2, ' '},
                                  {MaskTemplate::TestCode, "", 2, '_'}};
    for (const Kind &k : kinds) {
        MaskedEdit e(k.kind);
        std::vector<bool> seen(256, false);
        for (int n = 0; n < 2000; ++n) {
            QString text = k.literals;
            for (int i = 0; i < k.inputs; ++i) {
                const int b = std::uniform_int_distribution<int>(0, 255)(rng);
                seen[std::size_t(b)] = true;
                text += cp1250[b];
            }
            e.setValue(text);
            ASSERT_EQ(e.value(), text) << "template " << int(k.kind) << ", case " << n;
            ASSERT_FALSE(e.isModified());
            const QString drawn = e.displayText();
            // One character is drawn for each one held, so the loop below can compare both texts
            // by the same index.
            ASSERT_EQ(drawn.size(), text.size());
            if (k.kind == MaskTemplate::DigitPin || k.kind == MaskTemplate::AnyPin) {
                // Every position must look like the first one, so the display does not even reveal
                // which positions of a PIN are empty. The placeholder rules below therefore do not
                // apply.
                ASSERT_EQ(drawn, QString(text.size(), drawn[0])) << "a PIN shows only masking characters";
                continue;
            }
            // The literals at the start are skipped; for a phone number the comparison begins at
            // position 3.
            for (int i = int(k.literals.size()); i < text.size(); ++i) {
                const QChar held = text[i];
                if (held == QLatin1Char(' ')) {
                    ASSERT_EQ(drawn[i], k.placeholder) << "case " << n << " position " << i;
                } else {
                    ASSERT_TRUE(drawn[i].isPrint() && !drawn[i].isSpace() && drawn[i] != k.placeholder)
                        << "case " << n << " position " << i << " holds U+" << std::hex << unsigned(held.unicode());
                    if (held.isPrint() && !held.isSpace() && held != k.placeholder) ASSERT_EQ(drawn[i], held);
                }
            }
        }
        // Confirms that the random texts really used all 256 bytes. Even a template with two
        // inputs makes 4000 draws, about 16 for each byte.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
    }
}

TEST(MaskedEditValue, CharactersThatCannotBeDrawnShowAStandIn) {
    struct Case {
        MaskTemplate kind;
        QString set;
        QString drawn;
    };
    // Nine characters, one for each input position of a phone number. They are joined one at a
    // time because a zero character inside a literal would end the text early.
    const QString undrawable = QString(QChar(0x00)) + QChar(0x1F) + QChar(0x7F) + QChar(0x81) + QChar(0xA0) +
                               QChar(0xAD) + QLatin1Char('_') + QLatin1Char('A') + QLatin1Char(' ');
    // In the phone case the held "_" is drawn as "‗", while the space at the end, an empty
    // position, is drawn as "_". The two stay distinguishable on screen, and value() still returns
    // what was laid in.
    const std::vector<Case> cases{
        {MaskTemplate::Phone, "+48" + undrawable, QString::fromUtf8("+48␀␟␡�␣�‗A_")},
        {MaskTemplate::EventCode, "_\t", QString::fromUtf8("_␉")}, // "_" is no placeholder here
        {MaskTemplate::TestCode, "_ ", QString::fromUtf8("‗_")},
    };
    for (const auto &c : cases) {
        MaskedEdit e(c.kind);
        e.setValue(c.set);
        EXPECT_EQ(e.displayText(), c.drawn);
        EXPECT_EQ(e.value(), c.set);
    }
}

// A placeholder character laid in by a command is held like any other
// character: it is read back, drawn apart from an empty position, and fills
// its position for the check on leaving. A laid-in space is an empty position.
TEST(MaskedEditValue, LaidInPlaceholderIsACharacterAndLaidInSpaceIsEmpty) {
    MaskedEdit e(MaskTemplate::Phone);
    e.setValue("+48_0_000000");
    EXPECT_EQ(e.value(), "+48_0_000000");
    // The result -1 means that no position fails the check; otherwise it is the index of the first
    // failing one.
    EXPECT_EQ(e.firstFailing(), -1);
    e.setCursorPosition(4);
    QTest::keyClicks(&e, "1");
    EXPECT_EQ(e.value(), "+48_1_000000");
    EXPECT_TRUE(e.isModified());
    // The box has been modified, but the underscores at positions 3 and 5 count as filled, so
    // nothing holds it back.
    EXPECT_FALSE(e.refusesToLeave());

    // The same layout with spaces instead of underscores. Now position 3 is empty, and after a
    // keystroke elsewhere the box refuses to be left.
    e.setValue("+48 0 000000");
    EXPECT_EQ(e.displayText(), "+48_0_000000");
    EXPECT_EQ(e.firstFailing(), 3);
    e.setCursorPosition(4);
    QTest::keyClicks(&e, "1");
    EXPECT_TRUE(e.refusesToLeave());
}

// Typing as a masked line edit does it, also over characters a command laid in.
TEST(MaskedEditTyping, FollowsTheTemplate) {
    struct Case {
        MaskTemplate kind;
        QString set;
        int cursor;
        const char *keys;
        QString read;
        int cursorAfter;
        bool modified;
    };
    // Typing overwrites and never inserts. A key without a place at the cursor changes neither
    // text, cursor nor modified flag, and the next key is tried at the same position: "+4" at
    // position 3 drops the "+" and puts 4 over the 6. Typing the template's own placeholder
    // empties a position and still moves on.
    const std::vector<Case> cases{
        {MaskTemplate::Phone, "+48601000310", 0, "7", "+48701000310", 4, true},   // the literals are passed
        {MaskTemplate::Phone, "+48601000310", 5, "a", "+48601000310", 5, false},  // a letter has no place
        {MaskTemplate::Phone, "+48601000310", 5, " ", "+48601000310", 5, false},  // nor a space
        {MaskTemplate::Phone, "+48601000310", 12, "5", "+48601000310", 12, false}, // past the end
        {MaskTemplate::Phone, "+4855566677F", 11, "3", "+48555666773", 12, true}, // over a laid-in letter
        {MaskTemplate::Phone, "+48A-B C#D!E", 3, "12", "+4812B C#D!E", 5, true},
        {MaskTemplate::Phone, "+48601000310", 4, "_", "+486 1000310", 5, true},   // the placeholder empties
        {MaskTemplate::Phone, "+48601000310", 3, "+4", "+48401000310", 4, true}, // "+" has no place
        {MaskTemplate::DigitPin, "5826", 0, "x9", "9826", 1, true},
        {MaskTemplate::AnyPin, "5826", 1, "a#", "5a#6", 3, true},
        {MaskTemplate::EventCode, "NB", 0, " ", " B", 1, true},
        {MaskTemplate::EventCode, "NB", 1, "x", "Nx", 2, true},
        {MaskTemplate::TestCode, "00", 0, "_", " 0", 1, true},
    };
    for (const auto &c : cases) {
        MaskedEdit e(c.kind);
        e.setValue(c.set);
        // The cursor is set after the value, because laying in a value leaves it at the end of the
        // text.
        e.setCursorPosition(c.cursor);
        QTest::keyClicks(&e, c.keys);
        const std::string name = c.set.toStdString() + " + \"" + c.keys + "\" at " + std::to_string(c.cursor);
        EXPECT_EQ(e.value(), c.read) << name;
        EXPECT_EQ(e.cursorPosition(), c.cursorAfter) << name;
        EXPECT_EQ(e.isModified(), c.modified) << name;
    }
}

// Key by key, the installer's editing does what a QLineEdit with the
// template's input mask does with a text it can hold (its mask lets every
// position stay empty; the program checks the required ones itself).
TEST(MaskedEditTyping, MatchesALineEditWithTheInputMask) {
    struct Kind {
        MaskTemplate kind;
        const char *mask;
        const char *start; // characters a starting text is made of
    };
    // In Qt's masks "0" is an optional digit and "x" an optional character, and the character
    // after the semicolon is the blank. The starting characters are limited to those the mask can
    // hold; anything else would make the two boxes differ before the first key.
    const std::vector<Kind> kinds{{MaskTemplate::Phone, "+48000000000;_", "0123456789 "},
                                  {MaskTemplate::DigitPin, "0000;_", "0123456789 "},
                                  {MaskTemplate::AnyPin, "xxxx;_", "5aZ#- "},
                                  {MaskTemplate::EventCode, "xx; ", "NBa1_- "},
                                  {MaskTemplate::TestCode, "xx;_", "0T- "}};
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    };
    const std::vector<Key> keys{
        {Qt::Key_0, {}, "0"},          {Qt::Key_7, {}, "7"},           {Qt::Key_A, {}, "a"},
        {Qt::Key_Z, Qt::ShiftModifier, "Z"}, {Qt::Key_Underscore, Qt::ShiftModifier, "_"}, {Qt::Key_Space, {}, " "},
        {Qt::Key_Minus, {}, "-"},      {Qt::Key_Plus, Qt::ShiftModifier, "+"}, {Qt::Key_4, {}, "4"},
        {Qt::Key_Backspace, {}, ""},   {Qt::Key_Delete, {}, ""},       {Qt::Key_Left, {}, ""},
        {Qt::Key_Right, {}, ""},       {Qt::Key_Home, {}, ""},         {Qt::Key_End, {}, ""},
        {Qt::Key_Left, Qt::ShiftModifier, ""}, {Qt::Key_Right, Qt::ShiftModifier, ""},
        {Qt::Key_Home, Qt::ShiftModifier, ""}, {Qt::Key_End, Qt::ShiftModifier, ""},
    };
    std::mt19937 rng(0x54595045);
    // The distribution includes its upper bound, hence n - 1; n must be at least 1.
    const auto below = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (const Kind &k : kinds) {
        for (int n = 0; n < 150; ++n) {
            MaskedEdit box(k.kind);
            // A PIN box starts with a hidden display. The reference box shows its text, so both
            // are put into the same echo mode before their key handling is compared.
            box.setEchoMode(QLineEdit::Normal);
            QLineEdit masked;
            masked.setInputMask(QString::fromLatin1(k.mask));
            // The blank is the last character of the mask string, "_" or a space.
            const QChar blank = QLatin1Char(k.mask[std::strlen(k.mask) - 1]);
            // A phone text has to begin with its literals because they are part of the value; the
            // loop then fills the remaining positions at random.
            QString start = k.kind == MaskTemplate::Phone ? QStringLiteral("+48") : QString();
            while (start.size() < box.templateLength()) start += QLatin1Char(k.start[below(std::strlen(k.start))]);
            box.setValue(start);
            // The reference box marks empty positions with its blank, so the spaces are
            // translated. The copy keeps `start` as it is for the failure message.
            masked.setText(QString(start).replace(QLatin1Char(' '), blank));
            // The extra 1 includes the position behind the last character, where typing has no
            // place left.
            const int cursor = int(below(std::size_t(box.templateLength()) + 1));
            box.setCursorPosition(cursor);
            masked.setCursorPosition(cursor);
            std::string typed;
            for (int step = 0; step < 25; ++step) {
                const Key &key = keys[below(keys.size())];
                typed += std::string(" ") + QKeySequence(key.key | key.modifiers).toString().toStdString();
                QTest::keyClick(&box, key.key, key.modifiers);
                QTest::keyClick(&masked, key.key, key.modifiers);
                // The displayed text is used because text() leaves out the blanks of a masked
                // QLineEdit, which would lose the positions. Turning blanks back into spaces gives
                // the form value() uses.
                const QString expected = masked.displayText().replace(blank, QLatin1Char(' '));
                const std::string where = std::string(k.mask) + " from \"" + start.toStdString() + "\" at " +
                                          std::to_string(cursor) + ", keys" + typed;
                // Both boxes are compared after every key, and the first difference ends the test,
                // since every later step would start from different states.
                ASSERT_EQ(box.value(), expected) << where;
                ASSERT_EQ(box.cursorPosition(), masked.cursorPosition()) << where;
                ASSERT_EQ(box.selectionStart(), masked.selectionStart()) << where;
                // Only the lengths are compared: with equal starts they prove equal selections,
                // while the selected texts may write empty positions differently.
                ASSERT_EQ(box.selectedText().size(), masked.selectedText().size()) << where;
                ASSERT_EQ(box.isModified(), masked.isModified()) << where;
            }
        }
    }
}

// Deleting empties a position and never pulls the following characters to the left, so the digits
// keep their places throughout.
TEST(MaskedEditTyping, BackspaceDeleteAndUndoEmptyAndRefillPositions) {
    MaskedEdit e(MaskTemplate::Phone);
    e.setValue("+4855566677F");
    QTest::keyClick(&e, Qt::Key_Backspace); // the cursor stands at the end
    EXPECT_EQ(e.value(), "+4855566677 ");
    EXPECT_EQ(e.cursorPosition(), 11);
    e.setCursorPosition(3);
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_EQ(e.value(), "+48 5566677 ");
    EXPECT_EQ(e.cursorPosition(), 3);
    QTest::keyClick(&e, Qt::Key_Backspace); // before it only literals: nothing to empty
    EXPECT_EQ(e.value(), "+48 5566677 ");
    // Positions 5 to 7 hold "566". Typing 9 empties all three and fills only the first, which
    // gives "9" and two empty positions.
    e.setSelection(5, 3);
    QTest::keyClicks(&e, "9");
    EXPECT_EQ(e.value(), "+48 59  677 ");
    EXPECT_TRUE(e.isModified());

    // Four undo steps are enough for the three edits that changed something. Back at the laid-in
    // value, the box also counts as unmodified again.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.value(), "+4855566677F");
    EXPECT_FALSE(e.isModified());
    // One redo brings back only the first edit, the Backspace over "F".
    QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.value(), "+4855566677 ");
    EXPECT_TRUE(e.isModified());
}

// setValue() is the way for code to change a box. Calls to the inherited setters are ignored, even
// for a value with a character the template would not let the installer type.
TEST(MaskedEditTyping, TheLineEditsOwnTextSettersDoNotChangeTheBox) {
    MaskedEdit e(MaskTemplate::Phone);
    e.setValue("+48601X00310");
    e.setText("abc");
    e.insert("9");
    e.clear();
    EXPECT_EQ(e.value(), "+48601X00310");
    EXPECT_EQ(e.displayText(), "+48601X00310");
    EXPECT_FALSE(e.isModified());
}

// A plain QLineEdit selects its whole text when it is entered with Tab, and the next key would
// replace it. Here the cursor goes behind "+48" and the key changes one digit.
TEST_F(WindowTest, TabbingIntoABoxPutsTheCursorOnItsFirstInputPosition) {
    showActive();
    w->Prog1->setValue("+48601000310");
    w->Prog1->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(w->Prog1->hasSelectedText());
    EXPECT_EQ(w->Prog1->cursorPosition(), 3);
    QTest::keyClicks(w->Prog1, "7");
    EXPECT_EQ(w->Prog1->value(), "+48701000310");
}

TEST_F(WindowTest, TheContextMenuPastesAndUndoesThroughTheTemplate) {
    showActive();
    w->Prog1->setValue("+48601000310");
    w->Prog1->setFocus();
    QGuiApplication::clipboard()->setText("7a8");
    w->Prog1->setSelection(4, 2);
    // Entries are found by their object names, which do not depend on the language of the menu.
    // The entry belongs to the menu, so it has to be used before events are processed again and a
    // closed menu may be deleted. Each call opens a new menu, because the enabled states are those
    // of the moment it was built.
    const auto menuEntry = [this](const char *name) -> QAction * {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), w->Prog1->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w->Prog1, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return nullptr;
        QAction *entry = menu->findChild<QAction *>(QLatin1String(name));
        menu->close();
        return entry;
    };

    QAction *paste = menuEntry("edit-paste");
    ASSERT_TRUE(paste && paste->isEnabled());
    paste->trigger(); // the selection is emptied, then the clipboard typed: "a" has no place
    // Positions 4 and 5 held "01". They take the 7 and the 8, and the refused "a" uses up no
    // position.
    EXPECT_EQ(w->Prog1->value(), "+48678000310");
    EXPECT_TRUE(w->Prog1->isModified());

    QAction *undo = menuEntry("edit-undo");
    ASSERT_TRUE(undo && undo->isEnabled());
    // A single undo takes back the whole paste, including the emptying of the selection.
    undo->trigger();
    EXPECT_EQ(w->Prog1->value(), "+48601000310");
}

TEST_F(WindowTest, PinBoxesShowMaskingCharactersButHoldTheCharacters) {
    for (MaskedEdit *pin : {w->OldPIN, w->OperPIN, w->NewPIN}) {
        EXPECT_EQ(pin->value(), "5826");
        // The hidden display must not give the PIN away, while value() still returns the real
        // characters for the program.
        EXPECT_FALSE(pin->displayText().contains("5826"));
        EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    }
    showActive();
    w->OldPIN->setFocus();
    w->OldPIN->setCursorPosition(0);
    // This box accepts a letter, and editing must not switch it to a readable display.
    QTest::keyClicks(w->OldPIN, "a");
    EXPECT_EQ(w->OldPIN->value(), "a826");
    EXPECT_TRUE(w->OldPIN->isModified());
    EXPECT_EQ(w->OldPIN->echoMode(), QLineEdit::Password);
}

// Starts every test with the box in focus, incomplete but unmodified, so that the tests differ
// only in what the installer does next.
class RefusalTest : public WindowTest {
protected:
    // The order matters: the window has to be active before a box can get the focus. If the box
    // does not have it, the assertion stops the test, because the keys and clicks that follow
    // would prove nothing.
    void SetUp() override {
        WindowTest::SetUp();
        showActive();
        w->MaskEdit2->setValue(""); // as a command leaves it: "+48" and nine empty positions
        w->MaskEdit2->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w->MaskEdit2);
    }

    // Dropping the selection makes the keys overwrite one position after another instead of first
    // emptying a selected range.
    void typeAt(int position, const char *keys) {
        w->MaskEdit2->deselect();
        w->MaskEdit2->setCursorPosition(position);
        QTest::keyClicks(w->MaskEdit2, keys);
    }
};

// Being incomplete is not enough to hold the focus; without a change by the installer the box lets
// go.
TEST_F(RefusalTest, UnchangedIncompleteBoxMayBeLeft) {
    QTest::keyClick(w->MaskEdit2, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->MaskEdit2);
}

TEST_F(RefusalTest, ChangedIncompleteBoxKeepsTheFocusOnTabAndShiftTab) {
    typeAt(3, "5");
    EXPECT_EQ(w->MaskEdit2->value(), "+485        ");
    for (auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // The cursor is moved away first, so finding it at 4 afterwards proves that the refusal
        // itself put it there. Position 3 holds the typed 5.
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
    // A click sent to the window handle is delivered by Qt to the control under that point, as a
    // user's click is. The second click skips that step, so both routes have to be blocked.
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
    // The 5 typed at the start still stands at position 3, and the eight digits fill positions 4
    // to 11.
    EXPECT_EQ(w->MaskEdit2->value(), "+48501000310");
    // "Zapisz" now opens its dialog: cancel it.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) dialog->reject();
    });
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, inWindow);
    // Exactly one click has arrived in the whole test, so the two earlier ones were dropped and
    // not merely delayed.
    EXPECT_EQ(clicked.count(), 1);
}

// The text is incomplete again after Escape, but it is the one laid in by the command, so leaving
// is allowed as it was before the change.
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
    // Delete empties the "B" at position 1 of "NB". Leaving is refused and the cursor stays at
    // that gap.
    QTest::keyClick(w->LB, Qt::Key_Delete);
    EXPECT_EQ(w->LB->value(), "N ");
    QTest::keyClick(w->LB, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->LB);
    EXPECT_EQ(w->LB->cursorPosition(), 1);
    // Escape brings "NB" back, so the box no longer holds the focus when the test moves on.
    QTest::keyClick(w->LB, Qt::Key_Escape);
    EXPECT_EQ(w->LB->value(), "NB");

    w->KodTest->setFocus(Qt::TabFocusReason);
    w->KodTest->selectAll();
    // Both positions are emptied by the installer, yet leaving is allowed: the change alone does
    // not hold the box when no position is required.
    QTest::keyClick(w->KodTest, Qt::Key_Delete);
    EXPECT_EQ(w->KodTest->value(), "  ");
    QTest::keyClick(w->KodTest, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->KodTest);
}

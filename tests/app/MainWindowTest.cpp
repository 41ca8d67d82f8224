// The window as it opens: every default and enabled state, caption, status
// panels, layout without clipping, hints, accessibility.
#include "WindowFixture.h"

#include "SettingsComparison.h"

#include "app/AppTitles.h"
#include "app/HintTiming.h"
#include "app/WindowLook.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "app/fields/PortBox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

using namespace zb40;

// Checks the main window as it stands before any user action, and a few helpers that shape it. The
// tests read the public control members of `w`, the window their fixture holds, and compare them
// with literals kept in tables, so a changed caption, default or position shows up as one failing
// row. Failure messages carry the control's object name, because the loops share one assertion
// line. Tests that depend on geometry, focus or tooltips call showActive() first; the others read
// properties that hold without the window being shown.
TEST_F(WindowTest, FreshWindowWithoutDefaultFileShowsEveryDesignDefault) {
    // This compares what the controls report with a default-constructed settings object. It would
    // still pass if both sides changed together, which is why the literals follow.
    EXPECT_TRUE(zb40test::sameSettings(w->settings(), ModuleSettings{}));

    // The design defaults themselves, stated here rather than taken from ModuleSettings.
    const std::vector<std::pair<MaskedEdit *, QString>> texts{
        {w->MaskEdit2, "+48000000000"}, {w->MaskEdit1, "+48000000000"}, {w->MaskEditKlient, "+48000000000"},
        {w->OldPIN, "5826"},            {w->OperPIN, "5826"},           {w->NewPIN, "5826"},
        {w->KodTest, "00"},             {w->LB, "NB"},                  {w->PF, "AZ"},
        {w->PFp, "PZ"},                 {w->IN8, "A1"},                 {w->IN8p, "P1"},
        {w->IN1, "A8"},                 {w->IN1p, "P8"},                {w->SB, "OB"},
        {w->SBp, "CB"},
    };
    for (const auto &[edit, text] : texts) EXPECT_EQ(edit->value(), text) << edit->objectName().toStdString();
    for (FlagBox *f : {w->b1, w->b11, w->c2, w->c11}) EXPECT_TRUE(f->isChecked()) << f->objectName().toStdString();
    for (FlagBox *f : {w->a1, w->a11, w->d2, w->d11, w->CheckBox1, w->CheckBox2, w->CheckBox3})
        EXPECT_FALSE(f->isChecked()) << f->objectName().toStdString();
    // Both halves of each pair are checked: 2 and 4 are on, and 1 and 3 are off.
    EXPECT_TRUE(w->RadioButton2->isChecked() && w->RadioButton4->isChecked());
    EXPECT_FALSE(w->RadioButton1->isChecked() || w->RadioButton3->isChecked());
    // None of these three radio buttons is preselected. Qt allows a radio group to stand without a
    // choice until the first click.
    EXPECT_FALSE(w->RadioPLUS->isChecked() || w->RadioIDEA->isChecked() || w->RadioERA->isChecked());

    // The item a default index shows.
    EXPECT_EQ(w->RodzTest->currentText(), "SMS (res)");
    EXPECT_EQ(w->TypTest->currentText(), QString::fromUtf8("Stały kod"));
    EXPECT_EQ(w->CzasTestGodz->currentText(), "1");
    EXPECT_EQ(w->LimitSms->currentText(), "4");
    EXPECT_EQ(w->CzasBlok->currentText(), "30");
    EXPECT_EQ(w->CzasPrzel->currentText(), "60");
    EXPECT_EQ(w->CzasZasGodz->currentText(), "2");
    EXPECT_EQ(w->CzasClip->currentText(), "30");

    // isEnabled() is also false when a parent widget is disabled, so an entry with true proves
    // that no group around the control is disabled either.
    const std::vector<std::pair<QWidget *, bool>> enabled{
        {w->OperPIN, false},      {w->NewPIN, false},       {w->CheckBox3, false}, {w->Button34, false},
        {w->Button1, false},      {w->ButtonInit, true},    {w->Button29, true},   {w->Button30, true},
        {w->ButtonHistoria, true},
        {w->Port, true},          {w->OldPIN, true},        {w->CheckBox1, true},  {w->RadioButton3, true},
        {w->RadioButton4, true},  {w->MaskEdit1, true},     {w->CheckBox2, true},  {w->RodzTest, true},
    };
    for (const auto &[widget, on] : enabled) EXPECT_EQ(widget->isEnabled(), on) << widget->objectName().toStdString();

    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("KALDOR - Osterny programator modułów ZB40 v1.54 - (default.dan)"));
    EXPECT_EQ(w->statusText(0), QString::fromUtf8("Wybierz numer portu COM i wciśnij \"Otwórz\" !"));
    EXPECT_EQ(w->statusText(1), QString::fromUtf8("Port COM zamknięty"));
    EXPECT_EQ(w->statusText(2), "");
    EXPECT_EQ(w->statusText(3), "");
    // The file name is preset to the default file although none exists in this test; the caption
    // above already shows it too.
    EXPECT_EQ(w->OpenDialog1FileName, w->programFolder() + "/default.dan");

    EXPECT_EQ(w->Port->count(), 8);
    // The index counts from 0 while the entries count from 1, so index 0 shows port "1".
    EXPECT_EQ(w->Port->index(), 0);
    EXPECT_EQ(w->Port->currentText(), "1");
    EXPECT_EQ(w->Postep->minimum(), 0);
    EXPECT_EQ(w->Postep->maximum(), 247);
    EXPECT_EQ(w->Postep->value(), 0);
    // The timer is fully configured but must not run yet. The precise type matters for its period:
    // Qt's coarse timers may be off by about 5 %, which would be 100 ms of these 2000 ms.
    EXPECT_FALSE(w->Timer3->isActive());
    EXPECT_EQ(w->Timer3->interval(), 2000);
    EXPECT_EQ(w->Timer3->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(w->isSecondInstance());
}

// Object names are checked against the member names because the other tests identify a failing
// control by its object name. The lists are checked by their length and both end items.
TEST_F(WindowTest, EveryControlCarriesItsNameAndTheListsHoldTheirItems) {
    // The settings' controls: SettingsControlsTest. The others:
    const std::vector<std::pair<QWidget *, const char *>> named{
        {w->Port, "Port"},         {w->ButtonInit, "ButtonInit"}, {w->Button29, "Button29"}, {w->Button30, "Button30"},
        {w->ButtonHistoria, "ButtonHistoria"},
        {w->Button34, "Button34"}, {w->Button1, "Button1"},       {w->Postep, "Postep"},     {w->StatusBar1, "StatusBar1"},
    };
    for (const auto &[widget, n] : named) {
        // The assertion ends the test on a null member, since the next line dereferences it.
        ASSERT_NE(widget, nullptr) << n;
        EXPECT_EQ(widget->objectName(), QLatin1String(n));
    }
    EXPECT_EQ(w->IN8->objectName(), "IN8");
    EXPECT_EQ(w->d11->objectName(), "d11");

    struct ListCase {
        ListChoice *list;
        int count;
        const char *first;
        const char *last;
    };
    // Length and end items together pin down the step of a list: 99 items from "2" to "198" fit
    // steps of 2, and 4 items from "00" to "45" fit quarters of an hour. The items in between are
    // not compared, so a change there needs a check of its own.
    const std::vector<ListCase> lists{
        {w->RodzTest, 4, "SMS (res)", "CLIP"}, {w->TypTest, 2, "Stały kod", "Pomiar mocy"},
        {w->CzasTestGodz, 25, "0", "24"},      {w->CzasTestKwad, 4, "00", "45"},
        {w->LimitSms, 99, "1", "99"},          {w->LimitCzas, 99, "2", "198"},
        {w->CzasBlok, 99, "2", "198"},         {w->CzasPrzel, 99, "1", "99"},
        {w->CzasZasGodz, 25, "0", "24"},       {w->CzasZas, 4, "00", "45"},
        {w->CzasPol, 99, "1", "99"},           {w->IloscProb, 99, "1", "99"},
        {w->OkresProb, 99, "1", "99"},         {w->CzasClip, 99, "1", "99"},
    };
    for (const auto &c : lists) {
        const std::string n = c.list->objectName().toStdString();
        // These lists accept only their own items, unlike the port box, which also takes typed
        // text.
        EXPECT_FALSE(c.list->isEditable()) << n;
        // The count has to be right before the last item is looked up with count - 1; a mismatch
        // ends the whole test, not only this list's turn.
        ASSERT_EQ(c.list->count(), c.count) << n;
        EXPECT_EQ(c.list->itemText(0), QString::fromUtf8(c.first)) << n;
        EXPECT_EQ(c.list->itemText(c.count - 1), QString::fromUtf8(c.last)) << n;
    }
}

// Walks through all descendants of the central widget and applies the width rule that suits each
// kind of control. New controls are covered without being listed here.
TEST_F(WindowTest, WindowIsFixedAtItsClientSizeAndNothingIsClipped) {
    showActive();
    // Equal minimum, maximum and current sizes are what keep the window from being resized.
    EXPECT_EQ(w->size(), QSize(702, 518));
    EXPECT_EQ(w->minimumSize(), QSize(702, 518));
    EXPECT_EQ(w->maximumSize(), QSize(702, 518));
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowSystemMenuHint));

    // Every control lies inside its parent, and every caption fits its control.
    for (QWidget *c : w->centralWidget()->findChildren<QWidget *>()) {
        // isVisibleTo() leaves out controls that are hidden on purpose. Top-level children such as
        // popups are skipped because their geometry is in screen coordinates and cannot be
        // compared with a parent's rectangle.
        if (!c->isVisibleTo(w.get()) || c->isWindow() || !c->parentWidget()) continue;
        // A control without an object name is reported by its class name, and a label also by its
        // text, so that the failing one can still be found.
        const std::string n = (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) + ":" +
                                                               (qobject_cast<QLabel *>(c) ? qobject_cast<QLabel *>(c)->text() : QString())
                                                         : c->objectName())
                                  .toStdString();
        // The inner parts of combo boxes and line edits are placed by their owner, so they are
        // exempt from every check below. The editable port box, for example, contains a line edit
        // of its own.
        if (c->parentWidget()->inherits("QComboBox") || c->parentWidget()->inherits("QLineEdit")) continue;
        // geometry() is given in the parent's coordinates and rect() starts at 0,0, so the two can
        // be compared directly.
        EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry())) << n;
        if (auto *push = qobject_cast<QPushButton *>(c)) {
            // A push button's size hint holds the style's least width for any
            // button (80 px in Fusion), more than three buttons of "Pliki" can
            // have: the caption and the button's margins must fit.
            const int margins = 2 * push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
            EXPECT_GE(c->width(), push->fontMetrics().horizontalAdvance(push->text()) + margins) << n;
        } else if (qobject_cast<QLabel *>(c) || qobject_cast<QAbstractButton *>(c)) {
            // Push buttons must be handled in the branch before this one, because they are
            // abstract buttons too and would otherwise be held to their larger size hint. Check
            // boxes and radio buttons end up here.
            EXPECT_GE(c->width(), c->sizeHint().width()) << n;
        }
        if (auto *combo = qobject_cast<QComboBox *>(c))
            EXPECT_GE(c->width(), combo->minimumSizeHint().width()) << n;
        if (auto *edit = qobject_cast<QLineEdit *>(c)) {
            // The displayed text is measured, not the held one: a PIN box counts its masking
            // characters and a phone box its placeholders. Beyond the text, 8 px must remain.
            const int needed = edit->fontMetrics().horizontalAdvance(edit->displayText()) + 8;
            EXPECT_GE(c->width(), needed) << n;
        }
    }
}

TEST_F(WindowTest, NoLabelReachesAControlBesideIt) {
    showActive();
    // A label is at least as wide as its text (the layout test above); no
    // control of the same group may lie under it (a system's wider text
    // metrics would push the caption into the control beside it).
    int labels = 0;
    for (QLabel *l : w->centralWidget()->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(w.get()) || l->text().isEmpty()) continue;
        ++labels;
        // Only widgets with the same parent are compared, because their geometries share one
        // coordinate system.
        for (QObject *o : l->parentWidget()->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            // Labels are left out of the comparison, so two overlapping labels are not reported
            // here.
            if (!c || qobject_cast<QLabel *>(c) || !c->isVisibleTo(w.get())) continue;
            EXPECT_FALSE(l->geometry().intersects(c->geometry()))
                << l->text().toStdString() << " reaches " << c->objectName().toStdString() << " (the label ends at x "
                << l->geometry().right() << ", the control starts at " << c->x() << ")";
        }
    }
    // Guards against a pass with nothing checked: if the search or the filters stopped finding
    // labels, the loop would raise no failure at all.
    EXPECT_GT(labels, 40);
}

// Calls look::label() directly on small parent widgets, without using the main window. The control
// exists and has its place before the label is made, because making the label is the step that may
// move it.
TEST_F(WindowTest, AControlThatItsCaptionWouldReachStartsJustAfterTheCaption) {
    // The caption at x 6 on row 10; where the control starts, and where it
    // should start afterwards (-1: just after the caption).
    struct Case {
        const char *caption;
        QRect control;
        bool sameParent;
        int expectedX;
    };
    const Case cases[] = {
        {"Kod testu okresowego:", {40, 10, 30, 20}, true, -1},  // reached: moved
        {"Kod testu okresowego:", {40, 12, 30, 20}, true, -1},  // reached, a little lower on the row
        {"Pk1", {120, 10, 30, 20}, true, 120},                  // room enough: stays
        {"Kod testu okresowego:", {40, 31, 30, 20}, true, 40},  // the next row: stays
        {"Kod testu okresowego:", {2, 10, 30, 20}, true, 2},    // left of the caption: stays
        {"Kod testu okresowego:", {40, 10, 30, 20}, false, 40}, // in another group: stays
    };
    for (const Case &c : cases) {
        // The order of these two declarations matters. Locals are destroyed in reverse order, so
        // `other` goes first and detaches itself; were it declared first, `parent` would try to
        // delete an object on the stack.
        QWidget parent;
        parent.resize(400, 100);
        QWidget other(&parent);
        // The second group covers exactly the same area as the first. A control in it stands at
        // the same spot on the screen, so only the different parent can explain why it is not
        // moved.
        other.setGeometry(0, 0, 400, 100);
        // The control is owned by the widget it is placed in and is deleted together with it at
        // the end of the round.
        auto *control = new QLineEdit(c.sameParent ? &parent : &other);
        control->setGeometry(c.control);
        QLabel *caption = look::label(&parent, QString::fromUtf8(c.caption), 6, 10, control);
        // A case about moving proves something only if the caption really reaches the control.
        // With the caption at 6 and the control at 40, the caption has to be wider than 34 px in
        // the font in use.
        if (c.expectedX < 0) ASSERT_GT(6 + caption->width(), c.control.x()) << c.caption; // it does reach it
        // Text width differs between systems, so the new position is calculated from the finished
        // caption: one that is 120 px wide puts the control at x 126.
        const int expected = c.expectedX >= 0 ? c.expectedX : 6 + caption->width();
        // Only x may change; the row, the width and the height of the control must be kept.
        EXPECT_EQ(control->geometry(), QRect(expected, c.control.y(), c.control.width(), c.control.height()))
            << c.caption << " at " << c.control.x() << "," << c.control.y();
        // The label becomes the control's buddy in every case, also where the control stays put or
        // belongs to another group.
        EXPECT_EQ(caption->buddy(), control);
    }
}

// Compares hint texts literally, then the timing, and finally sends tooltip requests to widgets
// without a hint to see whose text appears.
TEST_F(WindowTest, HintsAreExactAndControlsWithoutOneShowTheirPanelsHint) {
    const QString mainPhoneRow = QString::fromUtf8(
        "Wybór zdarzeń sygnalizowanych na numer \"głównego telefonu odbiorczego SMS\"\n"
        "Zaznacz, które z powyższych zdarzeń mają być przesyłane do stacji monitorowania");
    EXPECT_EQ(w->RowGlownyRozw->toolTip(), mainPhoneRow);
    EXPECT_EQ(w->RowGlownyZw->toolTip(), mainPhoneRow);
    // The comparison is exact, so the two spaces before "PIN" are part of the expected text.
    EXPECT_EQ(w->OperPIN->toolTip(), QString::fromUtf8("Dotychczasowy  PIN karty SIM"));
    EXPECT_EQ(w->CzasZas->toolTip(),
              QString::fromUtf8("Czas po jakim nadajnik wyśle do stacji monitorowania informację o zaniku zasilania "
                                "zewnętrznego (minuty)\n\nUstawienie 0:00 wyłącza sygnalizację awarii zasilania"));
    // This long hint is checked by its shape: ten lines, of which the sixth, at index 5, is the
    // blank one between paragraphs.
    EXPECT_EQ(w->CheckBox1->toolTip().split('\n').size(), 10);
    EXPECT_EQ(w->CheckBox1->toolTip().split('\n').at(5), "");
    EXPECT_EQ(w->IN8->toolTip(), QString::fromUtf8("Kod rozwarcia wejścia 1"));
    EXPECT_EQ(w->IN1p->toolTip(), QString::fromUtf8("Kod zwarcia wejścia 8"));
    EXPECT_EQ(w->StatusBar1->toolTip(),
              QString::fromUtf8("Pasek statusu - tu wyświetlane są informacje o bieżącym stanie aplikacji"));

    // Timing: shown after 1000 ms, up for at most 60000 ms.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, w->b1), kHintShowDelayMs);
    // The one style on every system, Windows included: Qt's Fusion.
    const auto *style = qobject_cast<const QProxyStyle *>(QApplication::style());
    // The application style has to be a proxy around the base style. The assertion protects the
    // next line from a null pointer if a different style is installed.
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), "fusion");
    EXPECT_EQ(w->RowKlientZw->toolTipDuration(), kHintDurationMs);
    EXPECT_EQ(w->MaskEdit2->toolTipDuration(), kHintDurationMs);

    // A flag, a label inside a group and a status panel have no hint of their
    // own: the request goes up to the row, the group and the bar.
    showActive();
    struct Case {
        QWidget *target;
        QWidget *owner;
    };
    // The port's label is looked up through its buddy relation rather than through a window
    // member.
    QLabel *portLabel = nullptr;
    for (QLabel *l : w->GroupPolaczenie->findChildren<QLabel *>())
        if (l->buddy() == w->Port) portLabel = l;
    ASSERT_NE(portLabel, nullptr);
    for (const Case &c : {Case{w->a5, w->RowKlientRozw}, Case{w->c2, w->RowGlownyZw}, Case{portLabel, w->GroupPolaczenie},
                          Case{w->StatusPanels[2], w->StatusBar1}}) {
        // Without this check, a target with the same text of its own would pass without the
        // request ever travelling upwards.
        EXPECT_TRUE(c.target->toolTip().isEmpty());
        const QPoint local(c.target->width() / 2, c.target->height() / 2);
        // Sending the help event directly spares the wake-up delay. Qt passes a tooltip request
        // that a widget does not answer on to its parent, which is the path under test.
        QHelpEvent help(QEvent::ToolTip, local, c.target->mapToGlobal(local));
        QApplication::sendEvent(c.target, &help);
        EXPECT_TRUE(QToolTip::isVisible()) << c.target->objectName().toStdString();
        EXPECT_EQ(QToolTip::text(), c.owner->toolTip()) << c.target->objectName().toStdString();
        QToolTip::hideText();
    }
}

// An input counts as named if a label points to it, if it has an accessible name, or if it is a
// button with a caption. The second half follows the tab order.
TEST_F(WindowTest, InputsAreNamedForAssistiveTechnologyAndTabOrderFollowsTheColumns) {
    QList<QWidget *> named;
    // Buddies are gathered first, because the relation is stored in the label and cannot be read
    // from the control it names.
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->buddy()) named << l->buddy();
    for (QWidget *c : w->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QLineEdit *>(c) || qobject_cast<QComboBox *>(c) ||
                           qobject_cast<QAbstractButton *>(c) || qobject_cast<QProgressBar *>(c);
        // Parts inside a combo box are skipped, since the combo box around them is checked itself.
        if (!input || c->parentWidget()->inherits("QComboBox")) continue;
        const auto *button = qobject_cast<QAbstractButton *>(c);
        const bool hasName = named.contains(c) || !c->accessibleName().isEmpty() || (button && !button->text().isEmpty());
        EXPECT_TRUE(hasName) << c->objectName().toStdString();
    }
    // Status panels: read by their text, described by their purpose.
    for (int i = 0; i < TForm1::kStatusPanels; ++i) EXPECT_FALSE(w->StatusPanels[i]->accessibleDescription().isEmpty());

    // Walking the focus chain: left column, middle column, event codes, right column.
    QList<QWidget *> chain;
    QWidget *start = w->Button29;
    QWidget *c = start;
    // The focus chain is a ring, so the walk ends when it is back at its start. The limit of 1000
    // stops it if the ring never returns to that widget.
    do {
        chain << c;
        c = c->nextInFocusChain();
    } while (c && c != start && chain.size() < 1000);
    const QList<QWidget *> milestones{w->Button29, w->Button30, w->ButtonHistoria, w->Port,  w->MaskEdit2, w->RadioERA, w->Prog1,  w->MaskEditKlient,
                                      w->LB,       w->b11,   w->a1,        w->SBp,      w->d11,    w->RodzTest,
                                      w->CzasZas,  w->CzasClip, w->CheckBox2, w->Button34, w->Button1};
    // Only the relative order of the milestones counts; other widgets may stand between them. A
    // milestone missing from the chain has index -1, which can never be greater than its
    // predecessor's index, so that pair fails too.
    for (int i = 1; i < milestones.size(); ++i)
        EXPECT_LT(chain.indexOf(milestones[i - 1]), chain.indexOf(milestones[i]))
            << milestones[i - 1]->objectName().toStdString() << " before " << milestones[i]->objectName().toStdString();
}

// What separates a folder from a name depends on the system. On Windows a slash, a backslash and a
// drive colon all do, and the last of them counts; elsewhere only the slash does, so "a:b\c:d.dan"
// is shown whole. An empty path leaves empty brackets in the caption.
TEST_F(WindowTest, CaptionTakesTheFileNameWithoutItsFolder) {
    const std::vector<std::pair<QString, QString>> cases{
        {"/home/jan/ustawienia.dan", "ustawienia.dan"},
        {"default.dan", "default.dan"},
        {"", ""},
#ifdef Q_OS_WIN
        {"C:\\Programy\\ZB40\\klient.dan", "klient.dan"},
        {"C:klient2.dan", "klient2.dan"},
        {"C:/Programy/ZB40\\klient3.dan", "klient3.dan"},
#else
        // ':' and a backslash belong to the file name here.
        {"/home/jan/klient:2.dan", "klient:2.dan"},
        {"/home/jan/kopia\\klient.dan", "kopia\\klient.dan"},
        {"/home/C:\\Programy/a:b\\c:d.dan", "a:b\\c:d.dan"},
        {"klient:3.dan", "klient:3.dan"},
#endif
    };
    for (const auto &[path, shown] : cases) {
        w->setCaptionFromFile(path);
        EXPECT_EQ(w->windowTitle(), kCaptionPrefix + shown + ")") << path.toStdString();
    }
}

// The box has eight entries, so "5" matches one and "9" does not. Typing must give index -1 in
// both cases, so callers have to be ready for a port text without a list index. After Return on
// "5" only the number of entries is checked.
TEST_F(WindowTest, PortBoxTypingLeavesNoEntrySelectedAndAddsNoEntry) {
    showActive();
    w->Port->setFocus();
    // Selecting the text first makes the typed digit replace it instead of being added to it.
    w->Port->lineEdit()->selectAll();
    QTest::keyClicks(w->Port, "5");
    EXPECT_EQ(w->Port->index(), -1);
    EXPECT_EQ(w->Port->currentText(), "5");
    QTest::keyClick(w->Port, Qt::Key_Return);
    EXPECT_EQ(w->Port->count(), 8);
    w->Port->lineEdit()->selectAll();
    QTest::keyClicks(w->Port, "9");
    QTest::keyClick(w->Port, Qt::Key_Return);
    EXPECT_EQ(w->Port->count(), 8);
    EXPECT_EQ(w->Port->index(), -1);
}

TEST_F(WindowTest, FilesGroupHoldsThreeButtonsOfOneWidthInItsOwnPlace) {
    showActive();
    EXPECT_EQ(w->GroupPliki->geometry(), QRect(2, 2, 224, 44));
    const std::vector<std::pair<QPushButton *, const char *>> buttons{
        {w->Button29, "Załaduj"}, {w->Button30, "Zapisz"}, {w->ButtonHistoria, "Historia…"}};
    // Holds the last pixel column of the previous button. Each button has to start beyond it,
    // which proves both their order and that they do not overlap.
    int right = 0;
    for (const auto &[button, caption] : buttons) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(button->parentWidget(), w->GroupPliki);
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_EQ(button->width(), w->Button29->width());
        EXPECT_EQ(button->y(), w->Button29->y());
        EXPECT_GT(button->x(), right);
        right = button->geometry().right();
        EXPECT_FALSE(button->autoDefault());
    }
    // Together they take the width "Załaduj" and "Zapisz" took.
    EXPECT_EQ(w->Button29->x(), 8);
    // The row runs from x 8 to 217, which is 210 px, and leaves 6 px to the right edge of the
    // group of 224 px.
    EXPECT_EQ(right, 217);
    EXPECT_EQ(w->ButtonHistoria->toolTip(), QString::fromUtf8("Historia programowania modułów"));
}

// What assistive technology reads: names and descriptions through Qt's own
// accessibility interfaces, as the AT-SPI bridge passes them on.
TEST_F(WindowTest, ScreenReadersTellTheRelayRowsTheCustomerPhoneAndThePortText) {
    showActive();
    struct Case {
        QWidget *widget;
        const char *name;
        const char *description;
    };
    // The label is found through its buddy, and the assertion below ends the test if that relation
    // is lost.
    QLabel *customerLabel = nullptr;
    for (QLabel *l : w->GroupTelOdb->findChildren<QLabel *>())
        if (l->buddy() == w->MaskEditKlient) customerLabel = l;
    ASSERT_NE(customerLabel, nullptr);
    EXPECT_EQ(customerLabel->text(), QString::fromUtf8("Tel. klienta:         ")); // the label itself keeps its width
    // "Zw." and "Rozw." each occur twice, so the description is what tells the two relay rows
    // apart. A description of nullptr means it is not checked, whereas an empty string means that
    // there must be none.
    const std::vector<Case> cases{
        {w->RadioButton1, "Zw.", "Pk1"},
        {w->RadioButton2, "Rozw.", "Pk1"},
        {w->RadioButton3, "Zw.", "Pk2"},
        {w->RadioButton4, "Rozw.", "Pk2"},
        {customerLabel, "Tel. klienta:", ""},
        {w->MaskEditKlient, "Tel. klienta:", nullptr},
        {w->Port->lineEdit(), "Port COM:", nullptr},
        {w->ButtonHistoria, "Historia…", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name));
        if (c.description) EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(c.description));
    }
    // The box itself is read by its text on Linux, named by the label's
    // relation; elsewhere by its name.
    EXPECT_EQ(w->Port->accessibleName(), QString::fromUtf8("Port COM:"));
    // The shown captions stay.
    EXPECT_EQ(w->RadioButton1->text(), "Zw.");
    // The accessible texts are additions: the caption on the button must not have been changed to
    // carry them.
    EXPECT_EQ(w->RadioButton4->text(), "Rozw.");
}

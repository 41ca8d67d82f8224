// The error handler: what it shows, that it always enables the window again,
// and the plain boxes that close themselves once the program is ending.
#include "WindowFixture.h"

#include "MessageBoxWatcher.h"
#include "app/AppTitles.h"
#include "app/ErrorHandler.h"
#include "app/MessageBoxes.h"
#include "app/fields/ListChoice.h"
#include "files/SettingsFile.h"
#include "core/ConversionError.h"
#include "core/UserVisibleError.h"
#include "link/EVaCommError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

using namespace zb40;

TEST_F(WindowTest, ErrorLeavingAReactionShowsOnlyUserVisibleMessagesAndEnablesTheWindow) {
    showActive();
    struct Case {
        std::function<void()> fail;
        QString shown; // empty: no box
    };
    const std::vector<Case> cases{
        {[] { throw UserVisibleError("Can't open device COM1"); }, "Can't open device COM1"},
        {[] { throw EVaCommError(QStringLiteral("Invalid port number (COM5)")); }, "Invalid port number (COM5)"},
        {[] {
             throw SettingsFileError(SettingsFileError::Operation::Save, QStringLiteral("/tmp/łąka.dan"),
                                     QStringLiteral("Brak miejsca"));
         },
#ifdef Q_OS_WIN
         // A path is shown with the system's own separators.
         QString::fromUtf8("Nie można zapisać pliku \\tmp\\łąka.dan: Brak miejsca")},
#else
         QString::fromUtf8("Nie można zapisać pliku /tmp/łąka.dan: Brak miejsca")},
#endif
        {[] { throw ConversionError("G0"); }, ""},
        {[] { throw std::runtime_error("anything"); }, ""},
        {[] { throw 42; }, ""},
    };
    for (const auto &c : cases) {
        MessageBoxWatcher boxes;
        QPushButton button("x", w->centralWidget());
        bool after = false;
        // A command disables the window and fails half-way.
        QObject::connect(&button, &QPushButton::clicked, w.get(), guarded([&] {
                             w->setEnabled(false);
                             c.fail();
                             after = true;
                         }));
        button.click();
        EXPECT_FALSE(after);
        EXPECT_TRUE(w->isEnabled());
        if (c.shown.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0);
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.seen()[0].text, c.shown);
            EXPECT_EQ(boxes.seen()[0].title, kApplicationTitle);
        }
    }
}

TEST_F(WindowTest, GuardedPassesTheSignalsArguments) {
    int seen = -1;
    QObject::connect(w->RodzTest, qOverload<int>(&QComboBox::activated), w.get(), guarded([&](int i) { seen = i; }));
    emit w->RodzTest->activated(3);
    EXPECT_EQ(seen, 3);
}

TEST(PlainBox, WaitsForOkWhileRunningAndClosesItselfOnceEnding) {
    setApplicationEnding(false);
    {
        MessageBoxWatcher boxes;
        EXPECT_EQ(showPlainBox(nullptr, "Plik zostal zapisany", QMessageBox::Information), QMessageBox::Ok);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.seen()[0].title, kApplicationTitle);
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Information);
    }
    // Nobody answers now: the box must close by itself. (A watchdog ends the
    // test instead of hanging if it does not.)
    setApplicationEnding(true);
    EXPECT_TRUE(plainBoxClosesByItself());
    setApplicationEnding(false);
}

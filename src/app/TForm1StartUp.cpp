// Start-up (FormCreate), shutdown (FormDestroy), showing and closing the window.
#include "app/TForm1.h"

#include "app/AppTitles.h"
#include "app/ErrorHandler.h"
#include "app/HintTiming.h"
#include "app/MessageBoxes.h"
#include "app/WindowLook.h"
#include "app/fields/FlagBox.h"
#include "app/fields/MaskedEdit.h"
#include "app/fields/PortBox.h"
#include "link/TVaComm.h"
#include "files/SettingsLocations.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

namespace zb40 {

namespace {
const QString kSecondInstanceText =
    QStringLiteral("                 Program jest już uruchomiony !!!                 ");
} // namespace

QString TForm1::defaultSettingsPath() const {
    // Beside the executable of a portable copy; in the user's configuration
    // folder for an installed program (see SettingsLocations.h).
    return defaultSettingsFolder(programFolder_) + QLatin1Char('/') + kDefaultSettingsFileName;
}

void TForm1::FormCreate() {
    // 1. Single instance.
    if (!marker_.acquire()) {
        secondInstance_ = true;
        showPlainBox(this, kSecondInstanceText);
        // Then the window the installer looks for, in front of the others.
        SingleInstanceMarker::bringFirstForward();
        // Start-up goes on; then the program ends through the normal shutdown
        // instead of running (main() looks at isSecondInstance()). From here
        // on every box closes by itself.
        setApplicationEnding(true);
    }
    // 2. From here on every error ends in the error handler.
    installErrorHandler(this);
    runGuarded([this] {
        // 3. Port entry "1"; choosing it from here runs no reaction.
        {
            const QSignalBlocker block(Port);
            Port->setIndex(0);
        }
        // 4. PIN change off (the box is already clear: no reaction runs).
        CheckBox1->setValue(false);
        OperPIN->setEnabled(false);
        NewPIN->setEnabled(false);
        // 5. Hint timing.
        applyHintTiming(this);
        // 6. Progress bar colour.
        QPalette p = Postep->palette();
        p.setColor(QPalette::Base, look::kYellow);
        p.setColor(QPalette::Window, look::kYellow);
        Postep->setPalette(p);
        Postep->setAutoFillBackground(true);
        // 7. First status texts.
        setStatusText(0, QStringLiteral("Wybierz numer portu COM i wciśnij \"Otwórz\" !"));
        setStatusText(1, QStringLiteral("Port COM zamknięty"));
        // 8. Multi-line hints.
        setStartUpHints();
        // 9., 10. The default settings file and the caption.
        OpenDialog1FileName = defaultSettingsPath();
        setCaptionFromFile(OpenDialog1FileName);
        // 11. Load it.
        loadDefaultFile();
    });
}

void TForm1::FormDestroy() {
    formDestroyed_ = true;
    setApplicationEnding(true);
    runGuarded([this] {
        SaveDialog1FileName = defaultSettingsPath();
        saveDefaultFile();
        // The window is going: the port closes without its close event.
        VaComm1->setCloseEventSuppressed(true);
        VaComm1->ClosePort();
    });
}

void TForm1::closeEvent(QCloseEvent *event) {
    // A module command still runs on this window: it stays open until the end.
    if (commandRunning_) {
        event->ignore();
        return;
    }
    if (!formDestroyed_) FormDestroy();
    event->accept();
}

void TForm1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // The window a second start brings forward (the first instance's only).
    if (marker_.isHeld()) marker_.publishWindow(quintptr(winId()));
    reportDefaultFileProblem();
    if (centred_) return;
    centred_ = true;
    if (QScreen *s = screen()) {
        const QRect available = s->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
}

} // namespace zb40

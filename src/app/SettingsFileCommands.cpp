// Settings file commands: Odczyt loads the file named by OpenDialog1FileName
// into the controls, Zapis saves the controls to SaveDialog1FileName, the
// buttons "Załaduj" and "Zapisz" choose those names in the file dialogs, and
// the default file is loaded at start-up and saved at shutdown.
#include "app/TForm1.h"

#include "app/ErrorHandler.h"
#include "app/MessageBoxes.h"
#include "app/ModuleCommandTexts.h"
#include "app/WindowLook.h"
#include "files/SettingsFile.h"
#include "files/SettingsLocations.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace zb40 {

namespace {

// Shown when a file ends before the whole record (written by an older version).
const QString kIncompleteFileNotice = QStringLiteral(
    "                                          Uwaga !!!\r\n\n"
    "Plik ustawień został utworzony wcześniejszą wersją programu...\r\n\n"
    "  Aby go uaktualnić zapisz ponownie załadowane ustawienia");

const QString kSavedText = QStringLiteral("Plik zostal zapisany");

// Added to the message of a default file that exists but could not be loaded.
const QString kDefaultFileKeptNote =
    QStringLiteral("\n\nPrzy zamknięciu programu ten plik nie zostanie nadpisany ustawieniami z okna.");

QFileDialog *makeDialog(TForm1 *owner, QFileDialog::AcceptMode mode, const char *name) {
    auto *d = new QFileDialog(owner);
    d->setObjectName(QLatin1String(name));
    look::setFileDialogKind(d);
    d->setAcceptMode(mode);
    d->setNameFilter(QStringLiteral("Danych (*.dan)"));
    if (mode == QFileDialog::AcceptSave) {
        d->setFileMode(QFileDialog::AnyFile);
        d->setOption(QFileDialog::DontConfirmOverwrite);
        d->setDefaultSuffix(QStringLiteral("dan"));
    } else {
        d->setFileMode(QFileDialog::ExistingFile);
    }
    return d;
}

// Shows the dialog in `folder`, proposing `current`. A name whose folder is the
// dialog's own or unknown is proposed bare, so the dialog stays in `folder`;
// a file chosen elsewhere earlier brings the dialog back to its folder.
// Returns the confirmed file, or an empty text when the dialog was cancelled.
QString askForFile(QFileDialog *dialog, const QString &folder, const QString &current,
                   const QString &defaultFile) {
    dialog->setDirectory(folder);
    const QFileInfo info(current);
    if (current.isEmpty())
        dialog->selectFile(QString());
    else if (current == defaultFile || info.absolutePath() == QFileInfo(folder).absoluteFilePath())
        dialog->selectFile(info.fileName());
    else
        dialog->selectFile(current);
    if (dialog->exec() != QDialog::Accepted) return {};
    return dialog->selectedFiles().value(0);
}

} // namespace

QString TForm1::settingsDialogFolder() const { return zb40::settingsDialogFolder(programFolder_); }

void TForm1::Odczyt() {
    const RecordReading reading = loadSettingsFile(OpenDialog1FileName);
    if (!reading.complete)
        showPlainBoxWithLine(this, kIncompleteFileNotice, text::shortFileLine(qint64(reading.bytesRead)));
    applySettings(reading.settings, SettingsScope::FileRecord);
    settingsOrigin_ = OpenDialog1FileName == defaultSettingsPath()
                          ? SettingsOrigin{SettingsOrigin::DefaultFile, {}, {}}
                          : SettingsOrigin{SettingsOrigin::File, QFileInfo(OpenDialog1FileName).fileName(), {}};
}

void TForm1::Zapis() {
    saveSettingsFile(SaveDialog1FileName, settings());
    // At the session's end nobody is there to see it, and the system ends
    // the program once the window has answered.
    if (!sessionEnded_) showPlainBox(this, kSavedText, QMessageBox::Information);
}

void TForm1::loadDefaultFile() {
    try {
        Odczyt();
    } catch (const SettingsFileError &e) {
        // A first start has no default file: nothing to say.
        if (e.fileMissing()) return;
        // What the file holds is unknown, not absent: the window's blank
        // fields must not be saved over it at shutdown.
        keepDefaultFile_ = true;
        defaultFileProblem_ = e.message() + kDefaultFileKeptNote;
    }
}

void TForm1::reportDefaultFileProblem() {
    if (defaultFileProblem_.isEmpty()) return;
    // Once the window is on the screen, out of the show that runs now.
    QTimer::singleShot(0, this, guarded([this, text = std::exchange(defaultFileProblem_, {})] {
        showPlainBox(this, text);
    }));
}

void TForm1::saveDefaultFile() {
    if (keepDefaultFile_) return;
    try {
        Zapis();
    } catch (const SettingsFileError &e) {
        // The last the program says: this box waits for the installer even
        // though the program is ending. A second instance ends at once and
        // leaves the default file to the first one.
        // So does the end of the user's session: nobody is there to answer.
        if (!secondInstance_ && !sessionEnded_) showClosingBox(this, e.message());
    }
}

void TForm1::Button29Click() {
    if (!OpenDialog1) OpenDialog1 = makeDialog(this, QFileDialog::AcceptOpen, "OpenDialog1");
    const QString file = askForFile(OpenDialog1, settingsDialogFolder(), OpenDialog1FileName, defaultSettingsPath());
    if (file.isEmpty()) return;
    OpenDialog1FileName = file;
    setCaptionFromFile(file);
    Odczyt(); // a failure ends here and is shown by the error handler
}

void TForm1::Button30Click() {
    if (!SaveDialog1) SaveDialog1 = makeDialog(this, QFileDialog::AcceptSave, "SaveDialog1");
    const QString file = askForFile(SaveDialog1, settingsDialogFolder(), SaveDialog1FileName, defaultSettingsPath());
    if (file.isEmpty()) return;
    SaveDialog1FileName = file;
    setCaptionFromFile(file);
    Zapis();
}

} // namespace zb40

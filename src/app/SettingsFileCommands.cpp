// Settings file commands: Odczyt loads the file named by OpenDialog1FileName
// into the controls, Zapis saves the controls to SaveDialog1FileName, the
// buttons "Załaduj" and "Zapisz" choose those names in the file dialogs, and
// the default file is loaded at start-up and saved at shutdown.
#include "app/TForm1.h"

#include "app/ErrorHandler.h"
#include "app/MessageBoxes.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "files/SettingsFile.h"
#include "files/SettingsLocations.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

#include <initializer_list>
#include <utility>

namespace zb40 {

namespace {

// Shown when a file ends before the whole record (written by an older version).
const QString kIncompleteFileNotice = QStringLiteral(
    "                                          Uwaga !!!\r\n\n"
    "Plik ustawień został utworzony wcześniejszą wersją programu...\r\n\n"
    "  Aby go uaktualnić zapisz ponownie załadowane ustawienia");

const QString kSavedText = QStringLiteral("Plik zostal zapisany");

using M = ModuleSettings;
using Texts = std::initializer_list<std::pair<MaskedEdit *, std::string M::*>>;
using Lists = std::initializer_list<std::pair<ListChoice *, int M::*>>;
using Flags = std::initializer_list<std::pair<FlagBox *, bool M::*>>;
using Choices = std::initializer_list<std::pair<ChoiceButton *, bool M::*>>;

// Puts the values read from a file into the controls, one by one through the
// field operations, so the reactions of check boxes and network buttons run
// as they would for the installer. The order matters: a network button writes
// its number into MaskEdit1 before the file's own number; CheckBox2 sets the
// enabled state of the Pk2 buttons after they took their values.
void applyToControls(TForm1 &f, const ModuleSettings &s) {
    const auto texts = [&s](Texts list) {
        for (const auto &[edit, member] : list) edit->setValue(QString::fromStdString(s.*member));
    };
    const auto lists = [&s](Lists list) {
        for (const auto &[choice, member] : list) choice->setIndex(s.*member);
    };
    const auto flags = [&s](Flags list) {
        for (const auto &[box, member] : list) box->setValue(s.*member);
    };
    // Set: selects the button and clears the rest of its group. Clear: clears
    // this button only. A group the file leaves unset ends with none selected.
    const auto choices = [&s](Choices list) {
        for (const auto &[button, member] : list) button->setValue(s.*member);
    };

    texts({{f.MaskEdit2, &M::MaskEdit2},
           {f.Prog1, &M::Prog1},
           {f.Prog2, &M::Prog2},
           {f.MaskEditGlowny, &M::MaskEditGlowny},
           {f.MaskEditClip, &M::MaskEditClip},
           {f.MaskEditZapas, &M::MaskEditZapas},
           {f.MaskEditKlient, &M::MaskEditKlient}});

    lists({{f.RodzTest, &M::RodzTest}, {f.TypTest, &M::TypTest}});
    texts({{f.KodTest, &M::KodTest}});
    lists({{f.CzasTestGodz, &M::CzasTestGodz},
           {f.CzasTestKwad, &M::CzasTestKwad},
           {f.LimitSms, &M::LimitSms},
           {f.LimitCzas, &M::LimitCzas},
           {f.CzasBlok, &M::CzasBlok},
           {f.CzasPrzel, &M::CzasPrzel},
           {f.CzasZas, &M::CzasZas},
           {f.CzasZasGodz, &M::CzasZasGodz},
           {f.CzasClip, &M::CzasClip},
           {f.IloscProb, &M::IloscProb},
           {f.OkresProb, &M::OkresProb},
           {f.CzasPol, &M::CzasPol}});

    texts({{f.LB, &M::LB},   {f.PF, &M::PF},   {f.IN8, &M::IN8}, {f.IN7, &M::IN7},
           {f.IN6, &M::IN6}, {f.IN5, &M::IN5}, {f.IN4, &M::IN4}, {f.IN3, &M::IN3},
           {f.IN2, &M::IN2}, {f.IN1, &M::IN1}, {f.SB, &M::SB}});
    texts({{f.PFp, &M::PFp},   {f.IN8p, &M::IN8p}, {f.IN7p, &M::IN7p}, {f.IN6p, &M::IN6p},
           {f.IN5p, &M::IN5p}, {f.IN4p, &M::IN4p}, {f.IN3p, &M::IN3p}, {f.IN2p, &M::IN2p},
           {f.IN1p, &M::IN1p}, {f.SBp, &M::SBp}});

    flags({{f.b1, &M::b1}, {f.b2, &M::b2}, {f.b3, &M::b3}, {f.b4, &M::b4}, {f.b5, &M::b5}, {f.b6, &M::b6},
           {f.b7, &M::b7}, {f.b8, &M::b8}, {f.b9, &M::b9}, {f.b10, &M::b10}, {f.b11, &M::b11}});
    flags({{f.a1, &M::a1}, {f.a2, &M::a2}, {f.a3, &M::a3}, {f.a4, &M::a4}, {f.a5, &M::a5}, {f.a6, &M::a6},
           {f.a7, &M::a7}, {f.a8, &M::a8}, {f.a9, &M::a9}, {f.a10, &M::a10}, {f.a11, &M::a11}});
    flags({{f.c2, &M::c2}, {f.c3, &M::c3}, {f.c4, &M::c4}, {f.c5, &M::c5}, {f.c6, &M::c6},
           {f.c7, &M::c7}, {f.c8, &M::c8}, {f.c9, &M::c9}, {f.c10, &M::c10}, {f.c11, &M::c11}});
    flags({{f.d2, &M::d2}, {f.d3, &M::d3}, {f.d4, &M::d4}, {f.d5, &M::d5}, {f.d6, &M::d6},
           {f.d7, &M::d7}, {f.d8, &M::d8}, {f.d9, &M::d9}, {f.d10, &M::d10}, {f.d11, &M::d11}});

    choices({{f.RadioButton1, &M::RadioButton1},
             {f.RadioButton2, &M::RadioButton2},
             {f.RadioButton3, &M::RadioButton3},
             {f.RadioButton4, &M::RadioButton4}});
    choices({{f.RadioIDEA, &M::RadioIDEA}, {f.RadioERA, &M::RadioERA}, {f.RadioPLUS, &M::RadioPLUS}});

    texts({{f.MaskEdit1, &M::MaskEdit1}});
    flags({{f.CheckBox2, &M::CheckBox2}, {f.CheckBox3, &M::CheckBox3}});

    // Setting RodzTest from here ran no reaction: apply its rule now.
    f.RodzTestChange();
}

QFileDialog *makeDialog(TForm1 *owner, QFileDialog::AcceptMode mode, const char *name) {
    auto *d = new QFileDialog(owner);
    d->setObjectName(QLatin1String(name));
    d->setOption(QFileDialog::DontUseNativeDialog);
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
    if (!reading.complete) showPlainBox(this, kIncompleteFileNotice);
    applyToControls(*this, reading.settings);
}

void TForm1::Zapis() {
    saveSettingsFile(SaveDialog1FileName, settings());
    showPlainBox(this, kSavedText, QMessageBox::Information);
}

void TForm1::loadDefaultFile() {
    try {
        Odczyt();
    } catch (const SettingsFileError &e) {
        // A first start has no default file: nothing to say.
        if (!e.fileMissing()) defaultFileProblem_ = e.message();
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
    try {
        Zapis();
    } catch (const SettingsFileError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        std::fflush(stderr);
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

#pragma once
// "Historia programowania": the programming history of this computer's
// modules (files/ProgrammingHistory.h) in a modal dialog of the main window.
// What it shows and remembers is files/HistoryModel.h; the dialog lays it out:
//
//  - the list of entries, newest first: date and time, port, what the write
//    was (a programming or a restore of an entry), how it ended, and the
//    module's "Tel. klienta" and "Główny tel. progr.", narrowed by the filter;
//  - what the chosen entry's write changed, or why that cannot be shown;
//  - the choice of state (after or before the write) with the two buttons it
//    applies to: "Wczytaj do okna" (as "Załaduj" lays a settings file into the
//    window) and "Zapisz jako…" (a settings file);
//  - "Przywróć stan sprzed programowania" (while the port is open): the module gets
//    back its memory from before the write (TForm1::restoreFromHistory), with
//    its progress and then its outcome shown in the dialog;
//  - "Otwórz folder": the history folder in the desktop's file manager.
// What in the folder cannot be read as an entry is listed, one message each,
// and the rest stays usable.
#include "files/HistoryModel.h"

#include <QDialog>
#include <QString>

class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace zb40 {

class TForm1;

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    // The list's columns.
    enum Column {
        ColumnWhen = HistoryModel::ColumnWhen,
        ColumnPort = HistoryModel::ColumnPort,
        ColumnKind = HistoryModel::ColumnKind,
        ColumnEnd = HistoryModel::ColumnEnd,
        ColumnCustomerPhone = HistoryModel::ColumnCustomerPhone,
        ColumnMainPhone = HistoryModel::ColumnMainPhone,
        kColumnCount = HistoryModel::kColumnCount
    };

    explicit HistoryDialog(TForm1 *window);

    // Reads the history folder (moduleBackupFolder()) again and chooses the
    // entry to open on (HistoryModel::openOn): `wanted` when it is there, else
    // the newest entry of the open port, else the newest. Nothing of an
    // earlier opening stays (filter, state, a restore's outcome).
    void reload(const QString &wanted = {});

    // The entry chosen in the list, or null.
    const HistoryEntry *chosenEntry() const;
    // Chooses the entry of `stem` (false when the list shows none).
    bool choose(const QString &stem);

    // The reactions of the buttons. "Zapisz jako…" asks for the file in a
    // dialog and then saves through saveAs().
    void WczytajClick();
    void ZapiszJakoClick();
    void PrzywrocClick();
    void OtworzFolderClick();
    // Saves the chosen entry's chosen state as the settings file `path`; the
    // settings file's errors go to the error handler.
    void saveAs(const QString &path);

    // --- controls (object names alike) ---------------------------------------
    QLineEdit *Filtr{};
    QTreeWidget *Lista{};
    QListWidget *Problemy{};
    QLabel *ZmianyNaglowek{};          // the changes' heading, by how the write ended
    QListWidget *Zmiany{};
    QGroupBox *GroupStan{};
    QRadioButton *StanPo{}, *StanPrzed{};
    QPushButton *ButtonWczytaj{};      // "Wczytaj do okna"
    QPushButton *ButtonZapiszJako{};   // "Zapisz jako…"
    QPushButton *ButtonPrzywroc{};     // "Przywróć stan sprzed programowania"
    QPushButton *ButtonOtworzFolder{}; // "Otwórz folder"
    QPushButton *ButtonZamknij{};      // "Zamknij"
    // The restore: its progress and the window's status text while it runs,
    // then how it ended.
    QGroupBox *GroupPrzywracanie{};
    QProgressBar *PostepPrzywracania{};
    QLabel *Przywracanie{};

private:
    void build();
    void fillList();
    void showFilter();
    void showChosen();
    void updateButtons();
    void chooseItemOfModel();

    TForm1 *window_;
    HistoryModel model_;
    QLabel *problemsLabel_{};
    QFileDialog *saveDialog_{};
};

} // namespace zb40

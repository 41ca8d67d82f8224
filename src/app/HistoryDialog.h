#pragma once
// "Historia programowania": the programming history of this computer's
// modules (files/ProgrammingHistory.h) in a modal dialog of the main window.
//
//  - the list of entries, newest first: date and time, port, how the write
//    ended, and the module's "Tel. klienta" and "Główny tel. progr." (from the
//    frame written, else from the frame before), narrowed by the filter box;
//  - what the chosen entry's write changed, parameter by parameter in the
//    window's terms, or why that cannot be shown;
//  - "Wczytaj do okna": the settings the entry wrote into the window, as
//    "Załaduj" lays a settings file into it;
//  - "Zapisz jako…": the state after (or, by the choice beside it, before) the
//    write as a settings file;
//  - "Przywróć stan sprzed zapisu" (while the port is open): the module gets
//    back its memory from before the write (TForm1::restoreFromHistory);
//  - "Otwórz folder": the history folder in the desktop's file manager.
// What in the folder cannot be read as an entry is listed, one message each,
// and the rest stays usable.
#include "files/ProgrammingHistory.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zb40 {

class TForm1;

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    // The list's columns.
    enum Column { ColumnWhen, ColumnPort, ColumnEnd, ColumnCustomerPhone, ColumnMainPhone, kColumnCount };

    explicit HistoryDialog(TForm1 *window);

    // Reads the history folder (moduleBackupFolder()) again and shows it; the
    // entry chosen before stays chosen when it is still there, else the newest.
    void reload();

    // The entry chosen in the list, or null.
    const HistoryEntry *chosenEntry() const;
    // Chooses the entry of `stem` (false when the list has none).
    bool choose(const QString &stem);

    // The reactions of the buttons. "Zapisz jako…" asks for the file in a
    // dialog and then saves through saveAs().
    void WczytajClick();
    void ZapiszJakoClick();
    void PrzywrocClick();
    void OtworzFolderClick();
    // Saves the chosen entry's state (after the write, or before it when
    // StanPrzed is chosen) as the settings file `path`; the settings file's
    // errors go to the error handler.
    void saveAs(const QString &path);

    // --- controls (object names alike) ---------------------------------------
    QLineEdit *Filtr{};
    QTreeWidget *Lista{};
    QListWidget *Problemy{};
    QListWidget *Zmiany{};
    QRadioButton *StanPo{}, *StanPrzed{};
    QPushButton *ButtonWczytaj{};      // "Wczytaj do okna"
    QPushButton *ButtonZapiszJako{};   // "Zapisz jako…"
    QPushButton *ButtonPrzywroc{};     // "Przywróć stan sprzed zapisu"
    QPushButton *ButtonOtworzFolder{}; // "Otwórz folder"
    QPushButton *ButtonZamknij{};      // "Zamknij"

private:
    // One entry with its frames as read from the folder.
    struct Row {
        HistoryEntry entry;
        std::optional<QByteArray> before, written; // read and checked
        QStringList problems;                      // why a frame is missing or unusable
    };

    void build();
    void fillList();
    void applyFilter();
    void showChosen();
    void updateButtons();
    const Row *chosenRow() const;
    // The chosen row's frame for "Zapisz jako…" (after or before the write).
    const std::optional<QByteArray> &stateToSave(const Row &row) const;

    TForm1 *window_;
    std::vector<Row> rows_;
    QStringList problems_;
    QLabel *problemsLabel_{};
    QFileDialog *saveDialog_{};
};

} // namespace zb40

#pragma once
// What the dialog "Historia programowania" shows and remembers, free of
// widgets: the entries of the history folder with their frames and the
// numbers the list shows, what could not be read, the filter, the chosen
// entry, the chosen state (after or before the write) and the rule for the
// entry the dialog opens on. The dialog (HistoryDialog) only lays this out.
#include "files/ProgrammingHistory.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace zb40 {

class HistoryModel {
public:
    // The list's columns.
    enum Column { ColumnWhen, ColumnPort, ColumnKind, ColumnEnd, ColumnCustomerPhone, ColumnMainPhone, kColumnCount };
    // Which of the chosen entry's frames "Wczytaj do okna" and "Zapisz jako…" take.
    enum class State { AfterWrite, BeforeWrite };

    // One entry with its frames as read from the folder.
    struct Row {
        HistoryEntry entry;
        std::optional<QByteArray> before, written; // read and checked
        QStringList problems;                      // why a frame is missing or unusable
        QStringList cells;                         // the list's texts, one per column
    };

    // Reads `folder` again. Nothing of an earlier reading stays: the filter is
    // empty, the state is the one after the write, and the newest entry is
    // chosen (see openOn()).
    void load(const QString &folder);

    // Chooses the entry the dialog opens on: `wanted` when the list has it
    // (the write just told about, the restore just made); else, when a port
    // is open (`openPort` not empty), the newest entry of that port; else the
    // newest entry.
    void openOn(const QString &openPort, const QString &wanted = {});

    const std::vector<Row> &rows() const { return rows_; }
    // What in the folder could not be read as an entry, and the entries whose
    // files are damaged, one message each.
    const QStringList &problems() const { return problems_; }

    // The filter: rows any of whose texts contains `text` (case-insensitive,
    // spaces around it ignored). When the chosen row is filtered out, the
    // first row shown is chosen (or none).
    void setFilter(const QString &text);
    const QString &filter() const { return filter_; }
    bool isShown(std::size_t row) const;

    // The chosen row (shown), or null.
    const Row *chosen() const;
    std::optional<std::size_t> chosenIndex() const { return chosen_; }
    // Chooses the row of `stem` when it is shown; false otherwise.
    bool choose(const QString &stem);
    // Chooses row `index` when it is shown; nothing otherwise.
    void chooseRow(std::optional<std::size_t> index);

    State state() const { return state_; }
    void setState(State state) { state_ = state; }
    // The chosen row's frame in the chosen state, or null.
    const QByteArray *chosenFrame() const;
    // The chosen row's frame in the chosen state, when it shows as settings.
    bool chosenFrameIsSettings() const;

    // What the chosen entry's write changed, in the window's terms, or why
    // that cannot be shown; empty when nothing is chosen.
    QStringList changeLines() const;
    // What a write from `before` to `written` changed, in the window's terms
    // (a PIN change requested included), or why that cannot be shown.
    static QStringList changesMade(const QByteArray &before, const QByteArray &written);

    // The numbers the list shows for an entry ("Tel. klienta", "Główny tel.
    // progr."): those of the frame written, else of the frame before; two
    // empty texts when neither shows as settings.
    static QStringList listedPhones(const std::optional<QByteArray> &written, const std::optional<QByteArray> &before);

    // "2026-12-16 10:15:02 (COM3)": an entry as texts name it.
    static QString entryName(const HistoryEntry &entry);
    // The same for an entry known only by its stem (a restore's restored entry).
    static QString entryNameOfStem(const QString &stem);

private:
    std::vector<Row> rows_;
    QStringList problems_;
    QString filter_;
    std::optional<std::size_t> chosen_;
    State state_ = State::AfterWrite;
};

} // namespace zb40

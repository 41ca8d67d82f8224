#pragma once
// The programming history: one entry for every write to a module (the
// window's "Programuj" and its restore, zb40ctl program and restore). An entry
// keeps the time and port of the write, the module's memory read just before
// it, the frame that was written and how the write ended.
//
// The history lives in the backup folder (moduleBackupFolder(), "kopie/"), one
// entry per stem "2026-12-16_101502_COM3" ("…_101502-2_COM3" for a second one
// within the same second):
//   <stem>.frame      the module's memory before the write (261 characters)
//   <stem>.dan        the same as a settings file, when the frame decodes
//   <stem>.zapis      the frame that was written (261 characters)
//   <stem>.wynik      how the write ended (one line of text)
//   <stem>.przywraca  only for a restore: the stem of the entry whose state
//                     before it wrote back (one line of text)
// The first three are written before anything is sent to the module, the last
// one when the write has ended; each appears only once every byte of it is on
// the disk. An entry without ".wynik" ended in a way the program could not
// record (or was made before the history existed: then it has no ".zapis"
// either); its outcome is Unknown. The folder keeps the newest
// kKeptHistoryEntries entries; files under other names are never touched.
#include "core/WriteEnd.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace zb40 {

inline constexpr int kKeptHistoryEntries = 200;

// The outcome in the installer's words, as the history dialog and
// `zb40ctl history` show it: "zweryfikowany", "brak „O”", "przerwany na pozycji 100", …
QString writeEndText(const WriteEnd &end);

// Whether the module's memory may have changed without being verified
// (no acknowledgement, read-back differs, line lost, stopped, unknown).
bool mayHaveChangedModule(const WriteEnd &end);

struct HistoryEntry {
    QString stem;        // "2026-12-16_101502_COM3"
    QDateTime when;      // from the stem
    QString port;        // "COM3"
    QString beforePath;  // <stem>.frame
    QString writtenPath; // <stem>.zapis; empty when the entry has none
    WriteEnd end;
    QString restoredStem; // a restore: the entry whose state before it wrote back; empty for a programming
};

struct HistoryListing {
    std::vector<HistoryEntry> entries; // newest first
    // One Polish message per thing that could not be read as an entry: the
    // folder itself, a file that is not part of an entry. The entries listed
    // stay usable whatever is reported here.
    QStringList problems;
};

// The entries in `folder`. A missing folder is an empty history.
HistoryListing readHistory(const QString &folder);

// An entry's frames, checked: a whole 261-character frame starting with
// "DANE". Throws HistoryError (one Polish message naming the file and what is
// wrong with it: missing, unreadable, truncated, foreign).
QByteArray frameBefore(const HistoryEntry &entry);
QByteArray frameWritten(const HistoryEntry &entry); // the entry must have one

class HistoryError : public std::runtime_error {
public:
    explicit HistoryError(const QString &message);
    const QString &message() const { return message_; }

private:
    QString message_;
};

// An entry being made. begin() writes the frame before, its settings file and
// the frame about to be written, then deletes the oldest entries past `keep`;
// finish() records how the write ended. Both throw BackupError (declared in
// files/ModuleBackups.h): a history that cannot be written never stops a
// write, the caller tells the installer and goes on.
class HistoryRecorder {
public:
    static HistoryRecorder begin(const QString &folder, const QByteArray &before, const QByteArray &written,
                                 const QString &portName, const QDateTime &when = QDateTime::currentDateTime(),
                                 int keep = kKeptHistoryEntries);
    void finish(const WriteEnd &end);
    // Marks the entry as the restore of `restoredStem`'s state before; called
    // before anything is sent.
    void markAsRestoreOf(const QString &restoredStem);

    const HistoryEntry &entry() const { return entry_; }

private:
    explicit HistoryRecorder(HistoryEntry entry) : entry_(std::move(entry)) {}
    HistoryEntry entry_;
};

} // namespace zb40

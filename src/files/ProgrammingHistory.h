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
// either); its outcome is Unknown.
//
// An entry is a stem that has its ".frame"; nothing else in the folder is
// ever an entry, counted or deleted. After each write (never between the
// module's read and the first byte sent) the folder is trimmed to the newest
// kKeptHistoryEntries entries, ordered by the stem's time and counter, never
// by the computer's clock: the entry just written and the newest entry of
// each port stay whatever their time. The only other files the program
// deletes are its own hidden temporaries (".<entry file>.<6 letters>") that a
// killed program left, once they are kAbandonedTemporaryAge old.
//
// On POSIX the folder is made 0700 and every file of an entry 0600 (they hold
// the module's PIN and the customer's numbers); a folder made by an earlier
// version is tightened by the next write.
#include "core/WriteEnd.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zb40 {

inline constexpr int kKeptHistoryEntries = 200;
// One trim deletes at most this many entries, the oldest: a folder that grew
// far past the limit (entries copied in from elsewhere) shrinks over the next
// writes, and no single write waits seconds for thousands of deletions.
inline constexpr int kMostEntriesTrimmedAtOnce = 50;
// A hidden temporary file of the program older than this was left by a
// program that was killed while writing it.
inline constexpr int kAbandonedTemporaryAge = 60 * 60; // seconds
// At most this many problems (and as many notes) are named, then "… i N innych problemów".
inline constexpr int kNamedHistoryProblems = 10;

// The outcome in the installer's words, wherever the program shows it:
// "zaprogramowano i sprawdzono", "brak odpowiedzi na żądanie programowania",
// "moduł nie potwierdził znaku nr 100", …
QString writeEndText(const WriteEnd &end);
// The same, short enough for the outcome column of an 80-column list
// (`zb40ctl history`), at most 21 characters: "sprawdzone", "nic nie wysłano",
// "przerwane (znak 100)", …
QString writeEndShortText(const WriteEnd &end);
// The outcome as its ".wynik" file holds it: "zweryfikowany", "brak „O”",
// "przerwany na pozycji 100", … (the texts every version of the program reads).
QString writeEndRecordText(const WriteEnd &end);
// The outcome a ".wynik" text names; nothing when it names none.
std::optional<WriteEnd> writeEndFromRecordText(const QString &text);

// Whether the module's memory may have changed without being verified
// (no acknowledgement, read-back differs, line lost, stopped, unknown).
bool mayHaveChangedModule(const WriteEnd &end);

struct HistoryEntry {
    QString stem;        // "2026-12-16_101502_COM3"
    QDateTime when;      // from the stem
    QString port;        // "COM3"
    QString beforePath;  // <stem>.frame
    QString writtenPath; // <stem>.zapis; empty when the entry has none
    bool finished = false; // it has its <stem>.wynik
    QString endProblem;    // its <stem>.wynik names no outcome (or cannot be read): the message
    QString restoreProblem; // its <stem>.przywraca names no entry (or cannot be read): the message
    WriteEnd end;
    QString restoredStem; // a restore: the entry whose state before it wrote back; empty for a programming
};

struct HistoryListing {
    std::vector<HistoryEntry> entries; // newest first
    // The folder itself cannot be read (a file in its place or on its way,
    // no access): one message naming it, and no entries.
    QString folderProblem;
    // Neither the folder nor anything in its place exists: an empty history.
    bool folderMissing = false;
    // One message per damaged part of an entry (here: a ".wynik" that names
    // no outcome). The entries listed stay usable whatever is reported here.
    QStringList problems;
    // What the folder holds that is no entry and worth a word, though it is
    // no problem: a name that is not UTF-8, an entry's file without its
    // ".frame". Other files are the user's own and not mentioned.
    QStringList notes;
};

// The entries in `folder`.
HistoryListing readHistory(const QString &folder);

// The history entry that the file `path` (its ".frame", ".zapis", …) belongs
// to, looked up in the file's folder; nothing when it is no entry's file.
std::optional<HistoryEntry> historyEntryOfFile(const QString &path);

// One entry as a list shows it: its frames, those that are whole, and what
// is wrong with it.
struct HistoryRow {
    HistoryEntry entry;
    std::optional<QByteArray> before;  // frameBefore(), when whole
    std::optional<QByteArray> written; // frameWritten(), when whole
    QStringList problems;              // this entry's, the same messages as in `HistoryReport::problems`
    // The frame the site's numbers are shown from: the one written when it is
    // whole, otherwise the one before; none when neither is.
    const std::optional<QByteArray> &numbersFrame() const { return written ? written : before; }
};

// The history as the dialog and `zb40ctl history` report it, read once: one
// list, one set of messages.
struct HistoryReport {
    std::vector<HistoryRow> rows; // newest first
    QString folderProblem;        // as in HistoryListing
    bool folderMissing = false;
    // Every problem of the folder's entries, at most kNamedHistoryProblems
    // named, then "… i N innych problemów". Any of them is a damaged history.
    QStringList problems;
    QStringList notes; // capped likewise; never a damaged history
};
HistoryReport readHistoryReport(const QString &folder);

// `text` as a message may show it: control characters and bytes that are no
// UTF-8 as "�", the system's separators.
QString shownHistoryText(const QString &text);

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
// the frame about to be written, and nothing else: it runs between the
// module's read and the first byte sent. finish() records how the write
// ended, then trims the folder (trimHistory, the new entry kept). Both throw
// BackupError (declared in files/ModuleBackups.h): a history that cannot be
// written never stops a write, the caller tells the installer and goes on.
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
    HistoryRecorder(HistoryEntry entry, int keep) : entry_(std::move(entry)), keep_(keep) {}
    HistoryEntry entry_;
    int keep_;
};

// Deletes the files of the oldest entries past the newest `keep` (at least
// one; at most kMostEntriesTrimmedAtOnce of them), entries dated after `now`
// (the entry just written's time, when a write trims) first, except the entries `keptStems` and the newest entry of each port, and
// the program's own hidden temporaries older than kAbandonedTemporaryAge at
// `now`. Only regular files named as an entry's are deleted; what cannot be
// deleted stays silently.
void trimHistory(const QString &folder, int keep, const QStringList &keptStems,
                 const QDateTime &now = QDateTime::currentDateTime());

} // namespace zb40

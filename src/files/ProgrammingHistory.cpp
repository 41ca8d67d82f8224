/*
 * Keeps the programming history as groups of small files in one folder: files that share a stem of
 * date, time and port belong together, and the ".frame" file makes the group an entry.
 * HistoryRecorder writes an entry in steps: begin() stores the frames, markAsRestoreOf() may add a
 * marker, and finish() stores the outcome and trims old entries. Reading starts at scanFolder(),
 * which groups file names by stem; readHistory() turns the groups into entries, newest first, and
 * readHistoryReport() also loads and checks their frames. Trimming works from the same scan, so it
 * deletes only files whose names match the patterns here. A failed write is thrown as BackupError
 * and an unusable frame as HistoryError, while a listing collects its problems as texts.
 */
#include "files/ProgrammingHistory.h"

#include "files/ShownPath.h"

#include "core/ConversionError.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"
#include "core/PolishPlural.h"
#include "core/ShownText.h"
#include "core/SettingsAfterRead.h"
#include "core/SettingsRecord.h"
#include "files/ModuleBackups.h"
#include "files/RegularFile.h"
#include "files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <map>
#include <optional>

namespace zb40 {

namespace {

const QString kBeforeSuffix = QStringLiteral(".frame");
const QString kSettingsSuffix = QStringLiteral(".dan");
const QString kWrittenSuffix = QStringLiteral(".zapis");
const QString kEndSuffix = QStringLiteral(".wynik");
const QString kRestoreSuffix = QStringLiteral(".przywraca");
// Fields of fixed width from the year down to the second, so comparing two stamps as text compares
// their times. older() relies on this.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HHmmss");
const QStringList kEntrySuffixes{kBeforeSuffix, kSettingsSuffix, kWrittenSuffix, kEndSuffix, kRestoreSuffix};

// A ".wynik" file holds one short line; anything longer is not one.
constexpr std::size_t kEndFileLimit = 200;

// "<date>_<time>[-<n>]_COM<n>.<suffix>": the ports are named as the program names them.
const QRegularExpression &entryFileName() {
    // Captures: 1 the stem, 2 the stamp, 3 the counter, 4 the port, 5 the suffix without its dot.
    // "2026-12-16_101502-2_COM3.zapis" gives the stamp "2026-12-16_101502", the counter "2", the
    // port "COM3" and "zapis". The digits are not checked to be a real date; scanFolder() does
    // that.
    static const QRegularExpression re(QStringLiteral(
        "^((\\d{4}-\\d{2}-\\d{2}_\\d{6})(?:-([1-9]\\d{0,5}))?_(COM[1-9]\\d{0,2}))\\.(frame|dan|zapis|wynik|przywraca)$"));
    return re;
}

// The hidden name under which an entry's file is written before it takes its
// place: "." + name + "." + six letters.
const QRegularExpression &temporaryFileName() {
    // The leading dot keeps such a name from matching entryFileName(), so a file still being
    // written is not taken for part of an entry. trimHistory() deletes old files by this pattern,
    // so widening it widens what may be deleted.
    static const QRegularExpression re(QStringLiteral(
        "^\\.(\\d{4}-\\d{2}-\\d{2}_\\d{6}(?:-[1-9]\\d{0,5})?_COM[1-9]\\d{0,2}\\.(?:frame|dan|zapis|wynik|przywraca))\\.[a-z0-9]{6}$"));
    return re;
}

QString shown(const QString &path) { return shownHistoryText(path); }

// The files of one stem found in the folder.
struct StemFiles {
    QString name;
    QString stamp;
    // 1 stands for a name without "-<n>", in step with HistoryRecorder::begin(), which gives the
    // second entry of a second the counter 2.
    int counter = 1;
    QString port;
    QDateTime when;
    QStringList suffixes; // ".frame", ".dan", ...
    QStringList regular;  // those of them that are regular files (not links, folders, FIFOs)
    bool has(const QString &suffix) const { return suffixes.contains(suffix); }
    bool isEntry() const { return has(kBeforeSuffix); }
};

// Oldest first: by time, then by the counter of entries within one second
// (numerically: "-10" after "-9"; the first one of a second has none).
bool older(const StemFiles &a, const StemFiles &b) {
    if (a.stamp != b.stamp) return a.stamp < b.stamp;
    if (a.counter != b.counter) return a.counter < b.counter;
    // Two ports written in the same second have equal stamps and counters, as
    // "2026-12-16_101502_COM3" and "2026-12-16_101502_COM4" do; the name then settles the order.
    return a.name < b.name;
}

// Names kept for a message, at most kNamedHistoryProblems of them (the first
// by name), and how many there were in all.
class CappedNames {
public:
    void add(const QString &message) {
        // Counted before the search for a duplicate: a message equal to a kept one is not listed
        // twice, but it still adds to the number of others.
        ++count_;
        if (std::find(kept_.begin(), kept_.end(), message) != kept_.end()) return;
        // Inserting in sorted order and dropping the last one past the cap leaves the first names
        // by order, whatever order the folder was listed in, without holding a message for each of
        // thousands of files.
        kept_.insert(std::upper_bound(kept_.begin(), kept_.end(), message), message);
        if (kept_.size() > kNamedHistoryProblems) kept_.pop_back();
    }
    QStringList messages(const PolishNoun &others) const {
        QStringList list(kept_.begin(), kept_.end());
        // With 7 messages added and 5 of them kept, the closing line stands for the 2 others.
        if (count_ > list.size())
            list << QStringLiteral("… i %1").arg(QString::fromStdString(countedNoun(count_ - list.size(), others)));
        return list;
    }

private:
    std::vector<QString> kept_;
    qsizetype count_ = 0;
};

struct FolderScan {
    std::vector<StemFiles> stems;       // oldest first; entries and stems without ".frame" alike
    std::vector<QString> temporaries;   // the program's own hidden temporaries
    CappedNames badNames;               // names that are not UTF-8, as shown
    QString error;                      // the folder could not be listed
};

// The name of a folder's item as text; nothing when it is not UTF-8 (the
// name is then added to `bad`, shown).
std::optional<QString> itemName(const std::filesystem::path &path, CappedNames &bad, const QString &folder) {
#ifdef Q_OS_WIN
    const QString name = QString::fromStdWString(path.filename().native());
    // Windows file names are 16-bit units that may hold unpaired surrogates, which are not valid
    // text; such an item is reported and skipped.
    if (name.isValidUtf16()) return name;
    bad.add(QStringLiteral("Nazwa pliku %1 nie jest w kodowaniu UTF-8; pominięto").arg(shown(QDir(folder).filePath(name))));
    return std::nullopt;
#else
    const std::string raw = path.filename().native();
    // Elsewhere a file name is just bytes. Converting invalid ones would put replacement
    // characters in, and the resulting text would no longer name the file, so the item is only
    // reported.
    if (isValidUtf8(raw)) return QString::fromStdString(raw);
    bad.add(QStringLiteral("Nazwa pliku %1 nie jest w kodowaniu UTF-8; pominięto")
                .arg(shown(QDir(folder).filePath(QString::fromStdString(shownText(raw))))));
    return std::nullopt;
#endif
}

// Sorts the folder's items in one pass, by name and kind alone, without opening a file. Names that
// match neither pattern are passed over without a message. When the folder cannot be opened,
// `error` is set and the lists stay empty, so callers must look at it before taking an empty
// result for an empty folder.
FolderScan scanFolder(const QString &folder) {
    FolderScan scan;
    std::map<QString, StemFiles> byName;
    QSet<QString> invalidStems;
    std::error_code error;
    std::filesystem::directory_iterator it(QDir(folder).filesystemPath(), error);
    if (error) {
        scan.error = error == std::errc::permission_denied ? QStringLiteral("brak dostępu")
                                                            : QString::fromLocal8Bit(error.message().c_str());
        return scan;
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        const std::optional<QString> file = itemName(it->path(), scan.badNames, folder);
        if (!file) continue;
        std::error_code kindError;
        // is_regular_file() follows links, so a link to a regular file would pass it; the second
        // test rules links out.
        const bool regular = it->is_regular_file(kindError) && !it->is_symlink(kindError);
        if (file->startsWith(QLatin1Char('.'))) {
            if (regular && temporaryFileName().match(*file).hasMatch()) scan.temporaries.push_back(*file);
            continue;
        }
        const QRegularExpressionMatch m = entryFileName().match(*file);
        if (!m.hasMatch()) continue;
        // The stamp is read once a stem: a folder of thousands of entries has four files to each.
        const QString name = m.captured(1);
        if (invalidStems.contains(name)) continue;
        auto found = byName.find(name);
        if (found == byName.end()) {
            const QDateTime when = QDateTime::fromString(m.captured(2), kStampFormat);
            // The pattern lets through digits that are no date, such as month 13. The stem is
            // remembered as invalid so that its other files are skipped without reading the stamp
            // again.
            if (!when.isValid()) {
                invalidStems.insert(name);
                continue;
            }
            StemFiles stem;
            stem.name = name;
            stem.stamp = m.captured(2);
            // The pattern allows at most six digits, so toInt() cannot overflow.
            stem.counter = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
            stem.port = m.captured(4);
            stem.when = when;
            found = byName.emplace(name, std::move(stem)).first;
        }
        StemFiles &stem = found->second;
        const QString suffix = QLatin1Char('.') + m.captured(5);
        // Links and folders with a fitting name are listed here too, so they count as present and
        // keep the stem taken; only those also in `regular` may be deleted by trimHistory().
        stem.suffixes << suffix;
        if (regular) stem.regular << suffix;
    }
    for (auto &[name, stem] : byName) scan.stems.push_back(std::move(stem));
    // The map's order is by text, which puts "-10" before "-2" and both before the name without a
    // counter; older() compares the counters as numbers.
    std::sort(scan.stems.begin(), scan.stems.end(), older);
    return scan;
}

// Only the user may read the history: it holds the module's PIN and the
// customer's numbers. Nothing to do on Windows, where AppData is the user's.
void keepPrivate(const QString &path, QFileDevice::Permissions permissions) {
#ifndef Q_OS_WIN
    if (QFile::permissions(path) != permissions) QFile::setPermissions(path, permissions);
#else
    Q_UNUSED(path);
    Q_UNUSED(permissions);
#endif
}

// The User bits stand beside the Owner bits because on Unix QFile::permissions() reports both for
// a file the user owns, and keepPrivate() compares the whole set.
const QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ExeUser;
const QFileDevice::Permissions kPrivateFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Turns a FileFailure into a BackupError that carries the path, so callers of HistoryRecorder have
// one error type to catch for a file that cannot be written.
void writeWhole(const QString &path, const QByteArray &bytes) {
    try {
        writeWholeFile(path, bytes);
    } catch (const FileFailure &failure) {
        throw BackupError(path, failure.reason());
    }
    keepPrivate(path, kPrivateFile);
}

// A frame that does not decode is no error here: it gives nothing, and begin() then leaves out the
// ".dan" file.
std::optional<ModuleSettings> settingsOf(const QByteArray &frame) {
    try {
        return settingsAfterRead(decodeFrame(frame.toStdString()));
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

// How the entry's write ended, from its ".wynik" file; a problem is added
// when the file cannot be read or names no outcome (the entry stays, Unknown).
WriteEnd readWriteEnd(const QString &path, QStringList &problems) {
    FileStart start;
    try {
        // Asks for one byte more than a valid file may have, so an overlong file fails the size
        // test below without being read whole.
        start = readFileStart(path, kEndFileLimit + 1);
    } catch (const FileFailure &failure) {
        problems << QStringLiteral("Nie można odczytać pliku %1: %2; wynik programowania nieznany")
                        .arg(shown(path), failure.reason());
        return {};
    }
    QByteArray line = start.bytes;
    // The line feed goes first, since in "\r\n" it hides the carriage return; a file saved with
    // either line ending is accepted. A line feed still left after this means more than one line,
    // and the outcome counts as unknown.
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    if (start.size <= qint64(kEndFileLimit) && !line.contains('\n')) {
        if (const auto end = writeEndFromRecordText(QString::fromUtf8(line))) return *end;
    }
    problems << QStringLiteral("Plik %1 nie zawiera wyniku programowania, który program zna; wynik programowania "
                               "nieznany")
                    .arg(shown(path));
    return {};
}

// The stem that a ".przywraca" file names; a problem is added when the file
// cannot be read or names no entry (the entry then shows as a programming).
QString readRestoredStem(const QString &path, QStringList &problems) {
    FileStart start;
    try {
        start = readFileStart(path, kEndFileLimit + 1);
    } catch (const FileFailure &failure) {
        problems << QStringLiteral("Nie można odczytać pliku %1: %2").arg(shown(path), failure.reason());
        return {};
    }
    QByteArray line = start.bytes;
    if (line.endsWith('\n')) line.chop(1);
    const QString stem = QString::fromUtf8(line);
    // Adding ".frame" lets the file name pattern judge a bare stem. Text of another form, such as
    // a path, is refused; whether the entry named still exists in the folder is not checked here.
    const QRegularExpressionMatch m = entryFileName().match(stem + kBeforeSuffix);
    if (start.size <= qint64(kEndFileLimit) && m.hasMatch() && m.captured(1) == stem) return stem;
    problems << QStringLiteral("Plik %1 nie wskazuje wpisu historii programowania").arg(shown(path));
    return {};
}

// Returns the file's bytes only when the length is exactly kFrameLength and the data tag stands at
// the start; the rest of the content is not checked, so the frame may still fail to decode. `what`
// names the state in the messages, as UTF-8.
QByteArray checkedFrame(const QString &path, const char *what) {
    const QString kind = QString::fromUtf8(what);
    FileStart start;
    try {
        start = readFileStart(path, kFrameLength + 1);
    } catch (const FileFailure &failure) {
        // Existence is asked only after the read failed, to choose between "missing" and
        // "unreadable"; asking beforehand would leave a gap in which the file could vanish.
        if (!QFileInfo::exists(path))
            throw HistoryError(QStringLiteral("Brak pliku %1 (%2) w historii programowania").arg(shown(path), kind));
        throw HistoryError(QStringLiteral("Nie można odczytać pliku %1 (%2): %3").arg(shown(path), kind, failure.reason()));
    }
    if (start.size != qint64(kFrameLength))
        throw HistoryError(QStringLiteral("Plik %1 (%2) jest uszkodzony: ma %3 zamiast %4")
                               .arg(shown(path), kind, QString::fromStdString(countedNoun(start.size, kCharacters)))
                               .arg(kFrameLength));
    if (!start.bytes.startsWith(QByteArray(frame::kDataTag.data(), qsizetype(frame::kDataTag.size()))))
        throw HistoryError(QStringLiteral("Plik %1 (%2) nie jest zapisaną pamięcią modułu ZB40: nie zaczyna się od "
                                          "„DANE”")
                               .arg(shown(path), kind));
    return start.bytes;
}

// The folder, or what stands in its place on the way to it, cannot be read
// as the history's folder: the message naming it; empty when it can, or when
// nothing is there (`missing` then).
QString folderProblemOf(const QString &folder, bool &missing) {
    missing = false;
    QFileInfo info(folder);
    if (!info.exists()) {
        // A file where a folder on the way should be, or a folder on the way
        // that may not be looked into, hides the history as surely.
        std::error_code error;
        (void)std::filesystem::status(QFileInfo(folder).filesystemAbsoluteFilePath(), error);
        QString up = QFileInfo(folder).absolutePath();
        // Climbs until a parent equals its child, which happens at the root. The nearest item that
        // exists decides: for "/a/b/kopie" with "/a/b" absent and "/a" a readable folder, the loop
        // ends at "/a" and the history is merely missing; were "/a/b" a file, the message would
        // name it.
        for (QString at = folder; up != at; at = up, up = QFileInfo(up).absolutePath()) {
            const QFileInfo above(up);
            if (!above.exists()) continue;
            if (!above.isDir())
                return QStringLiteral("Nie można odczytać historii programowania: %1 nie jest folderem. Usuń ten plik "
                                      "albo zmień jego nazwę.")
                    .arg(shown(up));
            if (error == std::errc::permission_denied)
                return QStringLiteral("Nie można odczytać folderu historii programowania %1: brak dostępu. Sprawdź "
                                      "uprawnienia do tego folderu.")
                    .arg(shown(up));
            break;
        }
        missing = true;
        return {};
    }
    if (!info.isDir())
        return QStringLiteral("Nie można odczytać historii programowania: %1 nie jest folderem. Usuń ten plik albo "
                              "zmień jego nazwę.")
            .arg(shown(folder));
    return {};
}

} // namespace

QString shownHistoryText(const QString &text) { return shownPath(text); }

namespace {

// Each outcome in three wordings: as the program shows it, in the 80-column
// list, and as its ".wynik" file holds it ("%1": the character's number).
struct OutcomeWords {
    WriteEnd::Kind kind;
    const char *shown;
    const char *shortShown;
    const char *record;
};

// The `record` wordings are a file format: changing one makes existing ".wynik" files read as
// unknown. The three with a position are repeated in the expression in writeEndFromRecordText()
// and must change together with it. Unknown must stay the first row, as wordsOf() falls back to
// it.
constexpr OutcomeWords kOutcomeWords[] = {
    {WriteEnd::Unknown, "wynik nieznany", "wynik nieznany", "nieznany"},
    {WriteEnd::Verified, "zaprogramowano i sprawdzono", "sprawdzone", "zweryfikowany"},
    {WriteEnd::NoReadyAnswer, "brak odpowiedzi na żądanie programowania", "nic nie wysłano", "brak „O”"},
    {WriteEnd::CharacterTimedOut, "moduł nie potwierdził znaku nr %1", "przerwane (znak %1)", "przerwany na pozycji %1"},
    {WriteEnd::ReadBackDiffers, "niezgodne przy sprawdzeniu", "niezgodne", "odczyt po zapisie różny"},
    {WriteEnd::LineLost, "zerwane połączenie", "zerwane połączenie", "utracone połączenie"},
    {WriteEnd::Stopped, "przerwano klawiszami Ctrl+C po znaku nr %1", "Ctrl+C (znak %1)",
     "przerwany Ctrl+C po pozycji %1"},
    {WriteEnd::Unverified, "sprawdzanie przerwane klawiszami Ctrl+C", "niesprawdzone", "niesprawdzony"},
    {WriteEnd::SessionEnded, "przerwano przy końcu sesji Windows po znaku nr %1", "kon. sesji (znak %1)",
     "przerwany końcem sesji po znaku nr %1"},
};

const OutcomeWords &wordsOf(WriteEnd::Kind kind) {
    for (const OutcomeWords &w : kOutcomeWords)
        if (w.kind == kind) return w;
    return kOutcomeWords[0];
}

// One wording of `end`, its character's number put in.
QString worded(const char *text, const WriteEnd &end) {
    const QString words = QString::fromUtf8(text);
    // arg() is called only where there is a "%1", since Qt warns about an argument without a place
    // marker.
    return words.contains(QLatin1String("%1")) ? words.arg(end.position) : words;
}

} // namespace

QString writeEndText(const WriteEnd &end) { return worded(wordsOf(end.kind).shown, end); }

QString writeEndShortText(const WriteEnd &end) { return worded(wordsOf(end.kind).shortShown, end); }

QString writeEndRecordText(const WriteEnd &end) { return worded(wordsOf(end.kind).record, end); }

// The inverse of writeEndRecordText(): each candidate is worded anew and compared, so the texts
// must match exactly. For "przerwany na pozycji 57" the first loop finds nothing, the expression
// yields 57, and the last loop finds CharacterTimedOut.
std::optional<WriteEnd> writeEndFromRecordText(const QString &text) {
    for (WriteEnd::Kind kind : {WriteEnd::Unknown, WriteEnd::Verified, WriteEnd::NoReadyAnswer,
                                WriteEnd::ReadBackDiffers, WriteEnd::LineLost, WriteEnd::Unverified})
        if (text == writeEndRecordText({kind, 0})) return WriteEnd{kind, 0};
    static const QRegularExpression positioned(QStringLiteral("^(?:przerwany na pozycji|przerwany Ctrl\\+C po "
                                                              "pozycji|przerwany końcem sesji po znaku nr) "
                                                              "([1-9]\\d{0,2})$"));
    const QRegularExpressionMatch m = positioned.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int position = m.captured(1).toInt();
    // Three digits allow up to 999, but a position past the frame's length cannot be a character
    // of it.
    if (position > int(kFrameLength)) return std::nullopt;
    for (WriteEnd::Kind kind : {WriteEnd::CharacterTimedOut, WriteEnd::Stopped, WriteEnd::SessionEnded})
        if (text == writeEndRecordText({kind, position})) return WriteEnd{kind, position};
    return std::nullopt;
}

bool mayHaveChangedModule(const WriteEnd &end) {
    // False does not mean that the module is unchanged: a verified write gives false as well, its
    // result being known. An unknown outcome gives true, so it is treated as a possible change.
    return end.kind != WriteEnd::Verified && end.kind != WriteEnd::NoReadyAnswer;
}

HistoryError::HistoryError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

std::optional<HistoryEntry> historyEntryOfFile(const QString &path) {
    const QFileInfo info(path);
    // completeBaseName() drops only the last suffix, so the path of any file of an entry finds it,
    // not just the ".frame". The listing lives until the loop ends and is used nowhere else, so
    // the entry can be moved out of it.
    for (HistoryEntry &entry : readHistory(info.absolutePath()).entries)
        if (entry.stem == info.completeBaseName()) return std::move(entry);
    return std::nullopt;
}

HistoryListing readHistory(const QString &folder) {
    HistoryListing listing;
    listing.folderProblem = folderProblemOf(folder, listing.folderMissing);
    if (!listing.folderProblem.isEmpty() || listing.folderMissing) return listing;
    FolderScan scan = scanFolder(folder);
    if (!scan.error.isEmpty()) {
        listing.folderProblem = QStringLiteral("Nie można odczytać folderu historii programowania %1: %2. Sprawdź "
                                               "uprawnienia do tego folderu.")
                                    .arg(shown(folder), scan.error);
        return listing;
    }
    const QDir dir(folder);
    CappedNames notes = scan.badNames;
    // Stems come oldest first from the scan; going backwards gives the listing its order, newest
    // first.
    for (auto stem = scan.stems.rbegin(); stem != scan.stems.rend(); ++stem) {
        if (!stem->isEntry()) {
            // Without its ".frame" a stem is no entry, and each of its files gets a note of its
            // own.
            for (const QString &suffix : stem->suffixes)
                notes.add(QStringLiteral("%1 nie należy do żadnego wpisu (brak pliku %2); pominięto")
                              .arg(shown(dir.filePath(stem->name + suffix)), stem->name + kBeforeSuffix));
            continue;
        }
        HistoryEntry entry;
        entry.stem = stem->name;
        entry.when = stem->when;
        entry.port = stem->port;
        entry.beforePath = dir.filePath(stem->name + kBeforeSuffix);
        if (stem->has(kWrittenSuffix)) entry.writtenPath = dir.filePath(stem->name + kWrittenSuffix);
        // The presence of the ".wynik" file alone decides this. When its content cannot be
        // understood, the entry still counts as finished, with an unknown outcome and the reason
        // in endProblem.
        entry.finished = stem->has(kEndSuffix);
        if (entry.finished) {
            QStringList endProblems;
            entry.end = readWriteEnd(dir.filePath(stem->name + kEndSuffix), endProblems);
            entry.endProblem = endProblems.value(0);
            listing.problems << endProblems;
        }
        if (stem->has(kRestoreSuffix)) {
            QStringList restoreProblems;
            entry.restoredStem = readRestoredStem(dir.filePath(stem->name + kRestoreSuffix), restoreProblems);
            // value(0) gives an empty text when there was no problem. The same message goes into
            // the entry, for its row, and into the listing's own list.
            entry.restoreProblem = restoreProblems.value(0);
            listing.problems << restoreProblems;
        }
        listing.entries.push_back(std::move(entry));
    }
    listing.notes = notes.messages(kOtherNotes);
    return listing;
}

HistoryReport readHistoryReport(const QString &folder) {
    HistoryListing listing = readHistory(folder);
    HistoryReport report;
    report.folderProblem = listing.folderProblem;
    report.folderMissing = listing.folderMissing;
    report.notes = listing.notes;
    qsizetype problemCount = 0;
    QStringList named;
    // Counts every problem but keeps only the first ones. Entries come newest first, so those
    // named belong to the newest damaged entries.
    const auto name = [&](const QString &problem) {
        ++problemCount;
        if (named.size() < kNamedHistoryProblems) named << problem;
    };
    for (HistoryEntry &entry : listing.entries) {
        HistoryRow row{std::move(entry), std::nullopt, std::nullopt, {}};
        for (const QString &problem : {row.entry.endProblem, row.entry.restoreProblem})
            if (!problem.isEmpty()) row.problems << problem;
        try {
            row.before = frameBefore(row.entry);
        } catch (const HistoryError &e) {
            row.problems << e.message();
        }
        // An entry with neither a ".zapis" nor a ".wynik" file, such as one made by
        // saveModuleBackup(), simply has no written frame, and no problem is raised. Once
        // finished, the missing frame is one, and frameWritten() throws with the message for it.
        if (!row.entry.writtenPath.isEmpty() || row.entry.finished) {
            try {
                row.written = frameWritten(row.entry);
            } catch (const HistoryError &e) {
                row.problems << e.message();
            }
        }
        for (const QString &problem : row.problems) name(problem);
        report.rows.push_back(std::move(row));
    }
    if (problemCount > named.size())
        named << QStringLiteral("… i %1").arg(QString::fromStdString(countedNoun(problemCount - named.size(), kOtherProblems)));
    report.problems = named;
    return report;
}

QByteArray frameBefore(const HistoryEntry &entry) { return checkedFrame(entry.beforePath, "stan sprzed programowania"); }

QByteArray frameWritten(const HistoryEntry &entry) {
    // A finished entry should have the file, so the message names what is missing; an unfinished
    // one may never have had it and is described as such.
    if (entry.writtenPath.isEmpty()) {
        if (entry.finished)
            throw HistoryError(QStringLiteral("Brak pliku %1 (stan po programowaniu) w historii programowania")
                                   .arg(shown(QFileInfo(entry.beforePath).dir().filePath(entry.stem + kWrittenSuffix))));
        throw HistoryError(QStringLiteral("Wpis %1 nie zawiera stanu po programowaniu (wpis z wcześniejszej wersji "
                                          "programu)")
                               .arg(shown(entry.stem)));
    }
    return checkedFrame(entry.writtenPath, "stan po programowaniu");
}

HistoryRecorder HistoryRecorder::begin(const QString &folder, const QByteArray &before, const QByteArray &written,
                                       const QString &portName, const QDateTime &when, int keep) {
    QDir dir(folder);
    // mkpath() also creates missing parents and succeeds when the folder already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        throw BackupError(folder, QStringLiteral("nie można utworzyć folderu"));
    // Done on each begin(), so a folder that already exists with wider permissions is narrowed
    // too.
    keepPrivate(folder, kPrivateFolder);

    const QString stamp = when.toString(kStampFormat);
    QString stem;
    for (int n = 1;; ++n) {
        // The third entry within one second on COM3 becomes "2026-12-16_101502-3_COM3".
        stem = (n == 1 ? stamp : stamp + QStringLiteral("-%1").arg(n)) + QLatin1Char('_') + portName;
        const QStringList taken{stem + kBeforeSuffix, stem + kSettingsSuffix, stem + kWrittenSuffix, stem + kEndSuffix,
                                stem + kRestoreSuffix};
        // One leftover file under any of the five names makes the stem taken, so a new entry does
        // not mix with old files. exists() follows links and is false for a dangling one, hence
        // the separate test for links.
        if (std::none_of(taken.begin(), taken.end(), [&](const QString &name) { return QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink(); })) break;
    }

    HistoryEntry entry;
    entry.stem = stem;
    // Read back from the stamp, which drops the milliseconds, so the time equals the one a later
    // scan takes from the file name.
    entry.when = QDateTime::fromString(stamp, kStampFormat);
    entry.port = portName;
    entry.beforePath = dir.filePath(stem + kBeforeSuffix);
    // The ".frame" is written first because it makes the entry: if a later file fails and
    // BackupError is thrown, the state before the write is already kept and listed.
    writeWhole(entry.beforePath, before);
    if (const auto settings = settingsOf(before)) {
        const SettingsRecordBytes record = encodeRecord(*settings);
        writeWhole(dir.filePath(stem + kSettingsSuffix),
                   QByteArray(reinterpret_cast<const char *>(record.data()), qsizetype(record.size())));
    }
    // A null array means that the written frame is not known, as saveModuleBackup() passes it. An
    // array that is empty but not null would still be written.
    if (!written.isNull()) {
        const QString path = dir.filePath(stem + kWrittenSuffix);
        writeWhole(path, written);
        entry.writtenPath = path;
    }
    return HistoryRecorder(std::move(entry), keep);
}

void HistoryRecorder::finish(const WriteEnd &end) {
    const QString folder = QFileInfo(entry_.beforePath).absolutePath();
    const QString path = QDir(folder).filePath(entry_.stem + kEndSuffix);
    // The file comes first: if writing it throws, entry_ still says unfinished, as the folder
    // does, and nothing is trimmed.
    writeWhole(path, (writeEndRecordText(end) + QLatin1Char('\n')).toUtf8());
    entry_.end = end;
    entry_.finished = true;
    // The entry a restore brought back stays too: the restore's marker names
    // it. Entries named later than this one are out of order (a clock set
    // back since, entries copied in): they go first.
    trimHistory(folder, keep_, QStringList{entry_.stem, entry_.restoredStem}, entry_.when);
}

// Puts the entries in order of deletion and removes from the front until `keep` are left, passing
// over protected ones. These are not made up for by deleting newer entries, so more than `keep`
// may remain.
void trimHistory(const QString &folder, int keep, const QStringList &keptStems, const QDateTime &now) {
    const FolderScan scan = scanFolder(folder);
    if (!scan.error.isEmpty()) return;
    QDir dir(folder);
    // Pointers into scan.stems, which does not change below: the entries can be reordered cheaply
    // and compared by address with newestOfPort.
    std::vector<const StemFiles *> entries;
    for (const StemFiles &stem : scan.stems)
        if (stem.isEntry()) entries.push_back(&stem);
    // The newest entry of each port, whatever its time.
    std::map<QString, const StemFiles *> newestOfPort;
    for (const StemFiles *entry : entries) newestOfPort[entry->port] = entry; // oldest first: the last one stays
    // Entries dated after the computer's clock go first: on a clock set back,
    // the writes made since then stay, however early they are named.
    std::stable_partition(entries.begin(), entries.end(), [&](const StemFiles *e) { return e->when > now; });
    const std::size_t kept = std::size_t(std::max(keep, 1));
    int trimmed = 0;
    // With 203 entries and 200 to keep, the entries 0, 1 and 2 are candidates. The limit on one
    // call bounds the time it takes; what is left over goes in later calls.
    for (std::size_t i = 0; i + kept < entries.size() && trimmed < kMostEntriesTrimmedAtOnce; ++i) {
        const StemFiles &entry = *entries[i];
        if (keptStems.contains(entry.name) || newestOfPort[entry.port] == &entry) continue;
        ++trimmed;
        // The ".frame" last: an entry cut short by a failure here is still one.
        for (const QString &suffix : {kRestoreSuffix, kEndSuffix, kWrittenSuffix, kSettingsSuffix, kBeforeSuffix})
            if (entry.regular.contains(suffix)) dir.remove(entry.name + suffix);
    }
    for (const QString &name : scan.temporaries) {
        const QDateTime changed = QFileInfo(dir.filePath(name)).lastModified();
        // A younger temporary may belong to a write still under way, so only those that have
        // reached the age limit, measured against `now`, are deleted.
        if (changed.isValid() && changed.secsTo(now) >= kAbandonedTemporaryAge) dir.remove(name);
    }
}

// Belongs between begin() and finish(): finish() passes restoredStem to trimHistory() as a stem to
// keep, and without it the restored entry could be trimmed while the marker still names it.
void HistoryRecorder::markAsRestoreOf(const QString &restoredStem) {
    const QString path = QFileInfo(entry_.beforePath).dir().filePath(entry_.stem + kRestoreSuffix);
    writeWhole(path, (restoredStem + QLatin1Char('\n')).toUtf8());
    entry_.restoredStem = restoredStem;
}

// The stems of the entries, which today's backups are part of.
QStringList moduleBackupStems(const QString &folder) {
    QStringList names;
    // A folder that cannot be listed gives an empty list here, just as one without entries does.
    for (const StemFiles &s : scanFolder(folder).stems)
        if (s.isEntry()) names << s.name;
    return names;
}

} // namespace zb40

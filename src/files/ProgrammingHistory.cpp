#include "files/ProgrammingHistory.h"

#include "core/ConversionError.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"
#include "core/SettingsAfterRead.h"
#include "core/SettingsRecord.h"
#include "files/ModuleBackups.h"
#include "files/RegularFile.h"
#include "files/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HHmmss");

// A ".wynik" file holds one short line; anything longer is not one.
constexpr std::size_t kEndFileLimit = 200;

// "<date>_<time>[-<n>]_<port>.<suffix>"
const QRegularExpression &entryFileName() {
    static const QRegularExpression re(QStringLiteral(
        "^((\\d{4}-\\d{2}-\\d{2}_\\d{6})(?:-([1-9]\\d{0,5}))?_([A-Za-z0-9]+))\\.(frame|dan|zapis|wynik|przywraca)$"));
    return re;
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The files of one stem found in the folder.
struct StemFiles {
    QString name;
    QString stamp;
    int counter = 1;
    QString port;
    QDateTime when;
    QStringList suffixes; // ".frame", ".dan", ...
    bool has(const QString &suffix) const { return suffixes.contains(suffix); }
};

// Oldest first: by time, then by the counter of entries within one second
// (numerically: "-10" after "-9"; the first one of a second has none).
bool older(const StemFiles &a, const StemFiles &b) {
    if (a.stamp != b.stamp) return a.stamp < b.stamp;
    if (a.counter != b.counter) return a.counter < b.counter;
    return a.name < b.name;
}

struct FolderScan {
    std::vector<StemFiles> stems; // oldest first
    QStringList strangers;        // names in the folder that belong to no entry
};

FolderScan scanFolder(const QString &folder) {
    FolderScan scan;
    std::map<QString, StemFiles> byName;
    const QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name)) {
        const QRegularExpressionMatch m = entryFileName().match(file);
        const QDateTime when =
            m.hasMatch() ? QDateTime::fromString(m.captured(2), kStampFormat) : QDateTime();
        if (!when.isValid() || !QFileInfo(dir.filePath(file)).isFile()) {
            scan.strangers << file;
            continue;
        }
        StemFiles &stem = byName[m.captured(1)];
        if (stem.name.isEmpty()) {
            stem.name = m.captured(1);
            stem.stamp = m.captured(2);
            stem.counter = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
            stem.port = m.captured(4);
            stem.when = when;
        }
        stem.suffixes << QLatin1Char('.') + m.captured(5);
    }
    for (auto &[name, stem] : byName) scan.stems.push_back(std::move(stem));
    std::sort(scan.stems.begin(), scan.stems.end(), older);
    return scan;
}

void writeWhole(const QString &path, const QByteArray &bytes) {
    try {
        writeWholeFile(path, bytes);
    } catch (const FileFailure &failure) {
        throw BackupError(path, failure.reason());
    }
}

std::optional<ModuleSettings> settingsOf(const QByteArray &frame) {
    try {
        return settingsAfterRead(decodeFrame(frame.toStdString()));
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

// The outcome a ".wynik" text names; nothing when it names none.
std::optional<WriteEnd> writeEndFromText(const QString &text) {
    for (WriteEnd::Kind kind : {WriteEnd::Unknown, WriteEnd::Verified, WriteEnd::NoReadyAnswer,
                                WriteEnd::ReadBackDiffers, WriteEnd::LineLost})
        if (text == writeEndText({kind, 0})) return WriteEnd{kind, 0};
    for (WriteEnd::Kind kind : {WriteEnd::CharacterTimedOut, WriteEnd::Stopped})
        for (int position = 1; position <= int(kFrameLength); ++position)
            if (text == writeEndText({kind, position})) return WriteEnd{kind, position};
    return std::nullopt;
}

// How the entry's write ended, from its ".wynik" file; a problem is added
// when the file cannot be read or names no outcome (the entry stays, Unknown).
WriteEnd readWriteEnd(const QString &path, QStringList &problems) {
    FileStart start;
    try {
        start = readFileStart(path, kEndFileLimit + 1);
    } catch (const FileFailure &failure) {
        problems << QStringLiteral("Nie można odczytać pliku %1: %2; wynik zapisu nieznany")
                        .arg(shown(path), failure.reason());
        return {};
    }
    QByteArray line = start.bytes;
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    if (start.size <= qint64(kEndFileLimit) && !line.contains('\n')) {
        if (const auto end = writeEndFromText(QString::fromUtf8(line))) return *end;
    }
    problems << QStringLiteral("Plik %1 nie zawiera wyniku zapisu, który program zna; wynik zapisu nieznany")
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
    const QRegularExpressionMatch m = entryFileName().match(stem + kBeforeSuffix);
    if (start.size <= qint64(kEndFileLimit) && m.hasMatch() && m.captured(1) == stem) return stem;
    problems << QStringLiteral("Plik %1 nie wskazuje wpisu historii programowania").arg(shown(path));
    return {};
}

QByteArray checkedFrame(const QString &path, const char *what) {
    const QString kind = QString::fromUtf8(what);
    FileStart start;
    try {
        start = readFileStart(path, kFrameLength + 1);
    } catch (const FileFailure &failure) {
        if (!QFileInfo::exists(path))
            throw HistoryError(QStringLiteral("Brak pliku %1 (%2) w historii programowania").arg(shown(path), kind));
        throw HistoryError(QStringLiteral("Nie można odczytać pliku %1 (%2): %3").arg(shown(path), kind, failure.reason()));
    }
    if (start.size != qint64(kFrameLength))
        throw HistoryError(QStringLiteral("Plik %1 (%2) jest uszkodzony: ma %3 znaków zamiast %4")
                               .arg(shown(path), kind)
                               .arg(start.size)
                               .arg(kFrameLength));
    if (!start.bytes.startsWith(QByteArray(frame::kDataTag.data(), qsizetype(frame::kDataTag.size()))))
        throw HistoryError(QStringLiteral("Plik %1 (%2) nie jest ramką modułu ZB40: nie zaczyna się od DANE")
                               .arg(shown(path), kind));
    return start.bytes;
}

} // namespace

QString writeEndText(const WriteEnd &end) {
    switch (end.kind) {
    case WriteEnd::Unknown: return QStringLiteral("nieznany");
    case WriteEnd::Verified: return QStringLiteral("zweryfikowany");
    case WriteEnd::NoReadyAnswer: return QStringLiteral("brak „O”");
    case WriteEnd::CharacterTimedOut: return QStringLiteral("przerwany na pozycji %1").arg(end.position);
    case WriteEnd::ReadBackDiffers: return QStringLiteral("odczyt po zapisie różny");
    case WriteEnd::LineLost: return QStringLiteral("utracone połączenie");
    case WriteEnd::Stopped: return QStringLiteral("przerwany Ctrl+C po pozycji %1").arg(end.position);
    }
    return QStringLiteral("nieznany");
}

bool mayHaveChangedModule(const WriteEnd &end) {
    return end.kind != WriteEnd::Verified && end.kind != WriteEnd::NoReadyAnswer;
}

HistoryError::HistoryError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

HistoryListing readHistory(const QString &folder) {
    HistoryListing listing;
    const QFileInfo info(folder);
    if (!info.exists()) return listing;
    if (!info.isDir()) {
        listing.problems << QStringLiteral("Nie można odczytać folderu historii %1: to nie jest folder").arg(shown(folder));
        return listing;
    }
    // QDir lists an unreadable folder as an empty one: open it once to know.
    std::error_code error;
    std::filesystem::directory_iterator probe(QDir(folder).filesystemPath(), error);
    if (error) {
        listing.problems << QStringLiteral("Nie można odczytać folderu historii %1: %2")
                                .arg(shown(folder), error == std::errc::permission_denied
                                                        ? QStringLiteral("brak dostępu")
                                                        : QString::fromStdString(error.message()));
        return listing;
    }
    const QDir dir(folder);
    const FolderScan scan = scanFolder(folder);
    for (const QString &name : scan.strangers)
        listing.problems << QStringLiteral("%1 w folderze historii nie jest plikiem wpisu historii programowania")
                                .arg(shown(dir.filePath(name)));
    for (auto stem = scan.stems.rbegin(); stem != scan.stems.rend(); ++stem) {
        if (!stem->has(kBeforeSuffix)) {
            for (const QString &suffix : stem->suffixes)
                listing.problems << QStringLiteral("%1 w folderze historii nie należy do wpisu: brak pliku %2")
                                        .arg(shown(dir.filePath(stem->name + suffix)), stem->name + kBeforeSuffix);
            continue;
        }
        HistoryEntry entry;
        entry.stem = stem->name;
        entry.when = stem->when;
        entry.port = stem->port;
        entry.beforePath = dir.filePath(stem->name + kBeforeSuffix);
        if (stem->has(kWrittenSuffix)) entry.writtenPath = dir.filePath(stem->name + kWrittenSuffix);
        if (stem->has(kEndSuffix)) entry.end = readWriteEnd(dir.filePath(stem->name + kEndSuffix), listing.problems);
        if (stem->has(kRestoreSuffix))
            entry.restoredStem = readRestoredStem(dir.filePath(stem->name + kRestoreSuffix), listing.problems);
        listing.entries.push_back(std::move(entry));
    }
    return listing;
}

QByteArray frameBefore(const HistoryEntry &entry) { return checkedFrame(entry.beforePath, "stan sprzed zapisu"); }

QByteArray frameWritten(const HistoryEntry &entry) {
    if (entry.writtenPath.isEmpty())
        throw HistoryError(QStringLiteral("Wpis %1 nie zawiera ramki zapisanej do modułu (kopia sprzed zapisu "
                                          "z wcześniejszej wersji programu)")
                               .arg(entry.stem));
    return checkedFrame(entry.writtenPath, "ramka zapisana");
}

HistoryRecorder HistoryRecorder::begin(const QString &folder, const QByteArray &before, const QByteArray &written,
                                       const QString &portName, const QDateTime &when, int keep) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw BackupError(folder, QStringLiteral("nie można utworzyć folderu"));

    const QString stamp = when.toString(kStampFormat);
    QString stem;
    for (int n = 1;; ++n) {
        stem = (n == 1 ? stamp : stamp + QStringLiteral("-%1").arg(n)) + QLatin1Char('_') + portName;
        const QStringList taken{stem + kBeforeSuffix, stem + kSettingsSuffix, stem + kWrittenSuffix, stem + kEndSuffix,
                                stem + kRestoreSuffix};
        if (std::none_of(taken.begin(), taken.end(), [&](const QString &name) { return dir.exists(name); })) break;
    }

    HistoryEntry entry;
    entry.stem = stem;
    entry.when = QDateTime::fromString(stamp, kStampFormat);
    entry.port = portName;
    entry.beforePath = dir.filePath(stem + kBeforeSuffix);
    writeWhole(entry.beforePath, before);
    if (const auto settings = settingsOf(before)) {
        const SettingsRecordBytes record = encodeRecord(*settings);
        writeWhole(dir.filePath(stem + kSettingsSuffix),
                   QByteArray(reinterpret_cast<const char *>(record.data()), qsizetype(record.size())));
    }
    if (!written.isNull()) {
        const QString path = dir.filePath(stem + kWrittenSuffix);
        writeWhole(path, written);
        entry.writtenPath = path;
    }

    // The newest `keep` entries stay, each with all of its files.
    const std::vector<StemFiles> stems = scanFolder(folder).stems;
    for (std::size_t i = 0; i + std::size_t(std::max(keep, 1)) < stems.size(); ++i)
        for (const QString &suffix : stems[i].suffixes) dir.remove(stems[i].name + suffix);
    return HistoryRecorder(std::move(entry));
}

void HistoryRecorder::finish(const WriteEnd &end) {
    const QString path = QFileInfo(entry_.beforePath).dir().filePath(entry_.stem + kEndSuffix);
    writeWhole(path, (writeEndText(end) + QLatin1Char('\n')).toUtf8());
    entry_.end = end;
}

void HistoryRecorder::markAsRestoreOf(const QString &restoredStem) {
    const QString path = QFileInfo(entry_.beforePath).dir().filePath(entry_.stem + kRestoreSuffix);
    writeWhole(path, (restoredStem + QLatin1Char('\n')).toUtf8());
    entry_.restoredStem = restoredStem;
}

// The stems of the entries, which today's backups are part of.
QStringList moduleBackupStems(const QString &folder) {
    QStringList names;
    for (const StemFiles &s : scanFolder(folder).stems) names << s.name;
    return names;
}

} // namespace zb40

/*
 * Finds, reads and rewrites the port map file, leaving the meaning of its lines to parsePortMap
 * and withPortMapLine. Reading and writing both take their path from portMapPath, which depends on
 * one folder shared by the whole process, so usePortMapFolder must be called before the first read
 * or write meant for that folder. A failed read comes back as messages inside the returned map,
 * while a write reads the old text, changes one line and replaces the file as a whole.
 */
#include "link/PortMapFile.h"

#include "core/PolishPlural.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace zb40 {

namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The file's text, or false with the reason it cannot be read.
bool readText(const QString &path, QString *text, QString *reason) {
    // A folder or a pipe of this name is turned down before it is opened: opening a pipe for
    // reading could wait for a writer. A link to a regular file passes.
    const QFileInfo info(path);
    if (!info.isFile()) {
        *reason = QStringLiteral("to nie jest zwykły plik");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    // One byte more than a map may have tells a map that is too large.
    const QByteArray bytes = file.read(kPortMapMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return false;
    }
    // With the limit at 65536 bytes the read asks for 65537, so a file of exactly 65536 passes and
    // a larger one is refused without loading the rest of it.
    if (bytes.size() > kPortMapMaxBytes) {
        *reason = QStringLiteral("plik jest większy niż %1 KiB").arg(kPortMapMaxBytes / 1024);
        return false;
    }
    // Notepad's "UTF-8 with BOM" puts a byte order mark before the first line.
    *text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return true;
}

} // namespace

namespace {
// A static inside a function is built on first use, so the string exists however early the first
// call comes. It has no lock.
QString &chosenPortMapFolder() {
    static QString folder;
    return folder;
}
} // namespace

void usePortMapFolder(const QString &folder) { chosenPortMapFolder() = folder; }

QString portMapPath() {
    const QString folder = chosenPortMapFolder().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                               : chosenPortMapFolder();
    // Without this the path would become "/porty.txt", a file in the root folder.
    if (folder.isEmpty()) return {};
    return folder + QLatin1Char('/') + QLatin1String(kPortMapFileName);
}

PortMap readPortMap(PortMapSystem system) {
    PortMap map;
    map.path = portMapPath();
    if (map.path.isEmpty() || !QFileInfo(map.path).exists()) return map;
    QString text;
    QString reason;
    if (!readText(map.path, &text, &reason)) {
        map.problems << QStringLiteral("Nie można odczytać mapy portów %1: %2.\n"
                                       "Mapa nie jest używana: popraw albo usuń ten plik.")
                            .arg(shown(map.path), reason);
        return map;
    }
    // The devices are taken over even when some lines were skipped: one bad line does not cost the
    // installer the good ones.
    const ParsedPortMap parsed = parsePortMap(text, system);
    map.devices = parsed.devices;
    if (parsed.problems.empty()) return map;
    map.problems << QStringLiteral("W mapie portów %1 pominięto wiersze z błędami:").arg(shown(map.path));
    // With 13 skipped lines, 10 are named and the closing message counts the other 3; with exactly
    // 10 there is no closing message.
    const auto named = std::min(parsed.problems.size(), std::size_t(kPortMapProblemsNamed));
    for (std::size_t i = 0; i < named; ++i) {
        const PortMapProblem &p = parsed.problems[i];
        map.problems << QStringLiteral("wiersz %1: %2").arg(p.line).arg(p.reason);
    }
    if (parsed.problems.size() > named) {
        const auto more = static_cast<long long>(parsed.problems.size() - named);
        map.problems << QStringLiteral("… i %1").arg(QString::fromStdString(countedNoun(more, kOtherSkippedLines)));
    }
    return map;
}

bool writePortMapLine(unsigned number, const QString &device, QString *error) {
    const QString path = portMapPath();
    auto fail = [&](const QString &reason) {
        *error = QStringLiteral("Nie można zapisać pliku mapy portów %1: %2").arg(shown(path), reason);
        return false;
    };
    if (path.isEmpty()) {
        *error = QStringLiteral("Nie można zapisać mapy portów: system nie podaje folderu ustawień użytkownika");
        return false;
    }
    QString text;
    // A missing file leaves the text empty, so the new map starts with this one line. A file that
    // exists but cannot be read ends the call, because writing on from an empty text would wipe
    // out its other lines.
    if (QFileInfo(path).exists()) {
        QString reason;
        if (!readText(path, &text, &reason)) return fail(reason);
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return fail(QStringLiteral("nie można utworzyć folderu"));

    const QByteArray content = withPortMapLine(text, number, device).toUtf8();
    // QSaveFile writes to a temporary file and puts it in place of the map only in commit(), so
    // every failure before that leaves the old map as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    // The flush brings out write errors, such as a full disk, while they can still be reported
    // here. The reason is copied before cancelWriting() can change the file's error state.
    if (file.write(content) != content.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

PortAssignment assignPortNumber(unsigned number, const QString &device) {
    PortAssignment assignment;
    // A refused device returns before the map file is touched.
    if (QString problem = portMapDeviceProblem(device); !problem.isEmpty())
        return {PortAssignment::Result::DeviceRefused, problem};
    // The write puts its message straight into the result; on success the result keeps its
    // default, Written.
    if (!writePortMapLine(number, device, &assignment.problem)) assignment.result = PortAssignment::Result::FileFailed;
    return assignment;
}

} // namespace zb40

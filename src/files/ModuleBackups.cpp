#include "files/ModuleBackups.h"

#include "core/SettingsRecord.h"
#include "core/ConversionError.h"
#include "core/ParameterFrame.h"
#include "core/SettingsAfterRead.h"
#include "files/RegularFile.h"
#include "files/WholeFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace zb40 {

namespace {

const QString kFrameSuffix = QStringLiteral(".frame");
const QString kSettingsSuffix = QStringLiteral(".dan");

// "<date>_<time>[-<n>]_<port>.frame|.dan"
const QRegularExpression &backupName() {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{6})(?:-(\\d+))?_([A-Za-z0-9]+)\\.(?:frame|dan)$"));
    return re;
}

struct Stem {
    QString name;
    QString stamp;
    int counter = 1;
};

std::vector<Stem> stemsIn(const QString &folder) {
    std::vector<Stem> stems;
    for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = backupName().match(file);
        if (!m.hasMatch()) continue;
        const QString name = file.left(file.lastIndexOf(QLatin1Char('.')));
        if (std::any_of(stems.begin(), stems.end(), [&](const Stem &s) { return s.name == name; })) continue;
        stems.push_back({name, m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
    }
    std::sort(stems.begin(), stems.end(), [](const Stem &a, const Stem &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.counter != b.counter ? a.counter < b.counter : a.name < b.name;
    });
    return stems;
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

} // namespace

QString moduleBackupFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/kopie");
}

BackupError::BackupError(const QString &path, const QString &reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString()), path_(path), reason_(reason) {}

QString BackupError::message() const {
    return QStringLiteral("Nie można zapisać kopii zapasowej %1: %2").arg(QDir::toNativeSeparators(path_), reason_);
}

QStringList moduleBackupStems(const QString &folder) {
    QStringList names;
    for (const Stem &s : stemsIn(folder)) names << s.name;
    return names;
}

ModuleBackup saveModuleBackup(const QString &folder, const QByteArray &frame, const QString &portName,
                              const QDateTime &when, int keep) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw BackupError(folder, QStringLiteral("nie można utworzyć folderu"));

    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString stem;
    for (int n = 1;; ++n) {
        stem = (n == 1 ? stamp : stamp + QStringLiteral("-%1").arg(n)) + QLatin1Char('_') + portName;
        if (!dir.exists(stem + kFrameSuffix) && !dir.exists(stem + kSettingsSuffix)) break;
    }

    ModuleBackup backup;
    backup.framePath = dir.filePath(stem + kFrameSuffix);
    writeWhole(backup.framePath, frame);
    if (const auto settings = settingsOf(frame)) {
        const SettingsRecordBytes record = encodeRecord(*settings);
        const QString path = dir.filePath(stem + kSettingsSuffix);
        writeWhole(path, QByteArray(reinterpret_cast<const char *>(record.data()), qsizetype(record.size())));
        backup.settingsPath = path;
    }

    std::vector<Stem> stems = stemsIn(folder);
    for (std::size_t i = 0; i + std::size_t(std::max(keep, 0)) < stems.size(); ++i) {
        dir.remove(stems[i].name + kFrameSuffix);
        dir.remove(stems[i].name + kSettingsSuffix);
    }
    return backup;
}

} // namespace zb40

#include "files/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace zb40 {

namespace {

QString shownPath(const QString &path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void fail(SettingsFileError::Operation operation, const QString &path, const QString &reason) {
    throw SettingsFileError(operation, path, reason);
}

} // namespace

SettingsFileError::SettingsFileError(Operation operation, const QString &path, const QString &reason)
    : std::runtime_error((QStringLiteral("settings file ") + path + QStringLiteral(": ") + reason).toStdString()),
      operation_(operation), path_(path), reason_(reason) {}

QString SettingsFileError::message() const {
    const QString lead = operation_ == Operation::Load ? QStringLiteral("Nie można odczytać pliku ")
                                                       : QStringLiteral("Nie można zapisać pliku ");
    return lead + shownPath(path_) + QStringLiteral(": ") + reason_;
}

RecordReading loadSettingsFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(SettingsFileError::Operation::Load, path, file.errorString());

    // Whatever can be read of the record counts; a read error ends it early.
    SettingsRecordBytes buffer{};
    qint64 got = 0;
    while (got < qint64(kRecordSize)) {
        const qint64 n = file.read(reinterpret_cast<char *>(buffer.data()) + got, qint64(kRecordSize) - got);
        if (n <= 0) break;
        got += n;
    }
    file.close();
    return decodeRecord(buffer.data(), std::size_t(got));
}

QByteArray savedFileContent(const QByteArray &existing, const SettingsRecordBytes &record) {
    QByteArray content = existing;
    if (content.size() < qsizetype(kRecordSize)) content.resize(qsizetype(kRecordSize));
    std::memcpy(content.data(), record.data(), kRecordSize);
    return content;
}

void saveSettingsFile(const QString &path, const ModuleSettings &settings) {
    using Op = SettingsFileError::Operation;
    const SettingsRecordBytes record = encodeRecord(settings);

    // The bytes after the record stay: read the old content first.
    QByteArray existing;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly)) fail(Op::Save, path, old.errorString());
        existing = old.readAll();
        if (old.error() != QFileDevice::NoError) fail(Op::Save, path, old.errorString());
    }
    const QByteArray content = savedFileContent(existing, record);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail(Op::Save, path, file.errorString());
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(Op::Save, path, reason);
    }
    if (!file.commit()) fail(Op::Save, path, file.errorString());
}

} // namespace zb40

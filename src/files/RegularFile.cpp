/*
 * Opens, reads and writes regular files through the platform layer and turns its SystemFailure
 * into FileFailure, whose reason can be shown to the installer. A path goes through nativePath
 * into openRegularFile, and the handle it returns serves readStart and writeAndSync. A save that
 * calls the platform layer directly gets the same conversion from saveFailure. The error number is
 * kept, because saveRecord tells a missing file by it.
 */
#include "files/RegularFile.h"

#include "platform/DiskReads.h"
#include "files/ShownPath.h"
#include "platform/DiskWrites.h"
#include "platform/FileReplacement.h"
#include "platform/KnownFolders.h"
#include "platform/PathNames.h"
#include "platform/SystemError.h"

#include <QFile>

namespace zb40 {

using platform::PathKind;

QString notRegularReason(PathKind kind) {
    // A kind without its own branch, RegularFile included, gets the last text, so the kind must
    // already be known not to be regular.
    const char *what = kind == PathKind::Folder            ? "katalog"
                       : kind == PathKind::Fifo            ? "kolejka FIFO"
                       : kind == PathKind::CharacterDevice ? "urządzenie znakowe"
                       : kind == PathKind::BlockDevice     ? "urządzenie blokowe"
                       : kind == PathKind::Device          ? "urządzenie"
                       : kind == PathKind::Socket          ? "gniazdo"
                                                           : "plik nieznanego rodzaju";
    return QStringLiteral("to nie jest zwykły plik, tylko ") + QString::fromUtf8(what);
}

namespace {

void requireRegular(const FileState &state) {
    if (state.kind != PathKind::RegularFile) throw FileFailure(0, notRegularReason(state.kind));
}

} // namespace

FileFailure::FileFailure(int error, const QString &reason)
    : std::runtime_error(reason.toStdString()), error_(error), reason_(reason) {}

FileFailure::FileFailure(int error) : FileFailure(error, QString::fromUtf8(platform::systemErrorText(error))) {}

std::string nativePath(const QString &path) {
#ifdef Q_OS_WIN
    return path.toStdString(); // UTF-8, which the platform layer widens
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString pathFromNative(const std::string &path) {
#ifdef Q_OS_WIN
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

QString saveFailureReason(int error, const QString &reason, const std::string &target) {
    // The target is looked at only after an access refusal, so it may be empty for other errors,
    // as when saveSettingsFile gets an empty path.
    if (!platform::isAccessDenied(error) || !platform::mayBeControlledFolder(target)) return reason;
    return reason + QStringLiteral("; ten folder chroni zapewne „Kontrolowany dostęp do folderów” w Zabezpieczeniach "
                                   "Windows: zapisz plik w innym folderze albo zezwól programowi na dostęp");
}

FileFailure saveFailure(const platform::SystemFailure &failure, const std::string &target) {
    QString reason = saveFailureReason(failure.code(), FileFailure(failure.code()).reason(), target);
    // The cast finds the derived type only because the failure comes by reference; a caller that
    // caught it by value would lose newPath().
    if (const auto *aside = dynamic_cast<const platform::ContentLeftAside *>(&failure)) {
#ifdef Q_OS_WIN
        const bool backslash = true;
#else
        const bool backslash = false;
#endif
        // One arg() call fills both places; chained calls would take a "%2" inside the first path
        // for the placeholder.
        reason += QStringLiteral("; poprzedni plik został już usunięty, a nowa zawartość jest w pliku %1: zmień "
                                 "jego nazwę na „%2”")
                      .arg(shownPath(pathFromNative(aside->newPath())),
                           shownPath(pathFromNative(platform::nameOf(target, backslash))));
    }
    return FileFailure(failure.code(), reason);
}

FileState regularFileState(const std::string &path) {
    FileState state;
    try {
        state = platform::pathState(path);
    } catch (const platform::SystemFailure &failure) {
        throw FileFailure(failure.code());
    }
    requireRegular(state);
    return state;
}

FileHandle openRegularFile(const std::string &path, platform::Access access, FileState &state) {
    state = regularFileState(path);
    try {
        FileHandle file = FileHandle::open(path, access);
        // The size must be that of the open file, since saveRecord chooses its route by it.
        state = file.state();
        requireRegular(state);
        return file;
    } catch (const platform::SystemFailure &failure) {
        throw FileFailure(failure.code());
    }
}

std::size_t readStart(const FileHandle &file, void *data, std::size_t size) {
    auto *bytes = static_cast<char *>(data);
    std::size_t got = 0;
    try {
        while (got < size) {
            // With a size of 100 and a first read of 60, the next one asks for 40 bytes at offset
            // 60.
            const std::size_t n = platform::diskReads().readAt(file, bytes + got, size - got, std::int64_t(got));
            if (n == 0) break; // the end of the file
            got += n;
        }
    } catch (const platform::SystemFailure &failure) {
        // Only the end of the file makes a reading short; a read the system
        // refused leaves the rest unknown, not absent.
        throw FileFailure(failure.code());
    }
    // loadSettingsFile decodes a short count as it is, while writeInPlace refuses to overwrite
    // bytes it could not keep.
    return got;
}

void writeAndSync(FileHandle &file, const void *data, std::size_t size, std::int64_t offset) {
    try {
        // Nothing is undone here when a write fails part-way; writeInPlace keeps the old bytes for
        // that.
        platform::writeAllAndSync(file, data, size, offset);
    } catch (const platform::SystemFailure &failure) {
        throw FileFailure(failure.code());
    }
}

} // namespace zb40

#include "app/SingleInstance.h"

#include "app/AppTitles.h"

#include <QDir>
#include <QStandardPaths>

namespace zb40 {

SingleInstanceMarker::SingleInstanceMarker() = default;
SingleInstanceMarker::~SingleInstanceMarker() = default;

QString SingleInstanceMarker::path() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + QLatin1Char('/') + kSingleInstanceName + QStringLiteral(".lock");
}

bool SingleInstanceMarker::acquire() {
    lock_ = std::make_unique<QLockFile>(path());
    // Only a dead holder makes the file stale, never its age: the first
    // instance may run for days.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    const bool heldByOther = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    return !heldByOther;
}

} // namespace zb40

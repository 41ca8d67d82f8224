#include "app/SingleInstance.h"

#include "app/AppTitles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace zb40 {

namespace {

QString lockFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}

} // namespace

SingleInstanceMarker::SingleInstanceMarker() = default;

SingleInstanceMarker::~SingleInstanceMarker() = default;

QString SingleInstanceMarker::path() {
    return lockFolder() + QLatin1Char('/') + kSingleInstanceName + QStringLiteral(".lock");
}

bool SingleInstanceMarker::acquire() {
    return marker_.acquire(kSingleInstanceName.toStdString(), QFile::encodeName(lockFolder()).toStdString());
}

} // namespace zb40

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
    const std::string folder = QFile::encodeName(lockFolder()).toStdString();
    if (!program_.acquire(kProgramInstanceName.toStdString(), folder, true)) return false;
    design_.acquire(kSingleInstanceName.toStdString(), folder);
    return true;
}

void SingleInstanceMarker::publishWindow(quintptr window) { program_.publishWindow(std::intptr_t(window)); }

bool SingleInstanceMarker::bringFirstForward() {
    return platform::InstanceMarker::bringHolderForward(kProgramInstanceName.toStdString());
}

} // namespace zb40

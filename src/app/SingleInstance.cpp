#include "app/SingleInstance.h"

#include "app/AppTitles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <string>

namespace zb40 {

namespace {

QString lockFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}

// A marker's name. On Windows the markers are objects of the whole session:
// ZB40_INSTANCE_SCOPE, when set, sets a run's apart from every other's (the
// tests give each process its own, as a private runtime folder does
// elsewhere; the program's own starts inherit it).
std::string markerName(const QString &name) {
#ifdef Q_OS_WIN
    if (const QString scope = qEnvironmentVariable("ZB40_INSTANCE_SCOPE"); !scope.isEmpty())
        return (name + QLatin1Char('-') + scope).toStdString();
#endif
    return name.toStdString();
}

} // namespace

SingleInstanceMarker::SingleInstanceMarker() = default;

SingleInstanceMarker::~SingleInstanceMarker() = default;

QString SingleInstanceMarker::path() {
    return lockFolder() + QLatin1Char('/') + kSingleInstanceName + QStringLiteral(".lock");
}

bool SingleInstanceMarker::acquire() {
    const std::string folder = QFile::encodeName(lockFolder()).toStdString();
    if (!program_.acquire(markerName(kProgramInstanceName), folder, true)) return false;
    design_.acquire(markerName(kSingleInstanceName), folder);
    return true;
}

void SingleInstanceMarker::publishWindow(quintptr window) { program_.publishWindow(std::intptr_t(window)); }

bool SingleInstanceMarker::bringFirstForward() {
    return platform::InstanceMarker::bringHolderForward(markerName(kProgramInstanceName));
}

} // namespace zb40

/*
 * Prepares a path for messages: shownText first, the system's separators after.
 */
#include "files/ShownPath.h"

#include "core/ShownText.h"

#include <QDir>

namespace zb40 {

QString shownPath(const QString &path) {
    return QDir::toNativeSeparators(QString::fromStdString(shownText(path.toStdString())));
}

} // namespace zb40

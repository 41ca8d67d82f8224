#pragma once
// The serial port's error: every failure of TVaComm reaches the program as one
// of these, carrying the text the installer is shown.
#include "core/UserVisibleError.h"

#include <QString>

namespace zb40 {

class EVaCommError : public UserVisibleError {
public:
    explicit EVaCommError(const QString &message) : UserVisibleError(message.toStdString()) {}

    // what() holds the same text as UTF-8.
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace zb40

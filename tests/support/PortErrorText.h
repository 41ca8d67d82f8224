#pragma once
// The text of a port error: "<operation> (<code>), <the system's text>". On
// Linux the code is errno and the text strerror's, both known beforehand. On
// Windows they are GetLastError's code and message, which depend on the
// port's driver (and differ under Wine): there the form is checked, with a
// code that is not 0 and a text that is not empty.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>

namespace zb40test {

inline ::testing::AssertionResult isPortError(const QString &message, const char *operation, int posixCode) {
#ifdef _WIN32
    Q_UNUSED(posixCode);
    const QRegularExpression form(QStringLiteral("^%1 \\(([1-9][0-9]*)\\), \\S.*$")
                                      .arg(QRegularExpression::escape(QString::fromLatin1(operation))));
    if (form.match(message).hasMatch()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << message.toStdString() << "\" is not \"" << operation
                                         << " (<code>), <text>\"";
#else
    const QString expected = QStringLiteral("%1 (%2), ").arg(QString::fromLatin1(operation)).arg(posixCode) +
                             QString::fromLocal8Bit(std::strerror(posixCode));
    if (message == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << message.toStdString() << "\" is not \"" << expected.toStdString()
                                         << "\"";
#endif
}

// The port's error when the line is lost, as the tests expect it shown: on
// Windows in its form only, to compare with texts passed through
// portErrorsInForm.
inline QString lineLostError() {
#ifdef _WIN32
    return QStringLiteral("Read error (<code>), <text>");
#else
    return QStringLiteral("Read error (5), ") + QString::fromLocal8Bit(std::strerror(5)); // EIO
#endif
}

// Texts shown (message boxes), with each port error in its form on Windows:
// "Read error (<code>), <text>"; on Linux unchanged.
inline QStringList portErrorsInForm(QStringList texts) {
#ifdef _WIN32
    static const QRegularExpression error(QStringLiteral("^(Read|Write) error \\([1-9][0-9]*\\), \\S.*$"));
    for (QString &text : texts) text.replace(error, QStringLiteral("\\1 error (<code>), <text>"));
#endif
    return texts;
}

} // namespace zb40test

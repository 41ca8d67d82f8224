#pragma once
// The text of a PDF as poppler's pdftotext gives it (-layout), one entry per
// non-empty line, runs of blanks made one space: what a reader can search and
// copy, without the layout's column widths.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace zb40test {

inline QStringList pdfLines(const QString &pdfPath) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {QStringLiteral("<pdftotext failed>")};
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QStringList lines;
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\f]+"));
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.replace(blanks, QStringLiteral(" ")).trimmed();
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

} // namespace zb40test

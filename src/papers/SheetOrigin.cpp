#include "papers/SheetOrigin.h"

#include "core/FrameLayout.h"
#include "papers/SheetDocument.h"

#include <QFileInfo>

namespace zb40 {

QString windowOrigin() { return QStringLiteral("bieżące ustawienia okna programu"); }

QString settingsFileOrigin(const QString &path) {
    return QStringLiteral("plik ustawień %1").arg(QFileInfo(path).fileName());
}

QString frameFileOrigin(const QString &path) {
    return QStringLiteral("stan modułu z pliku %1").arg(QFileInfo(path).fileName());
}

QString moduleOrigin(const QString &portName) {
    return QStringLiteral("moduł na porcie %1").arg(portName);
}

QString historyOrigin(const HistoryEntry &entry) {
    return QStringLiteral("wpis historii programowania z %1, port %2")
        .arg(sheetDate(entry.when), entry.port);
}

QString historyOutcome(const HistoryEntry &entry, bool written) {
    return QStringLiteral("%1 (karta: %2)")
        .arg(writeEndText(entry.end),
             written ? QStringLiteral("stan po programowaniu") : QStringLiteral("stan sprzed programowania"));
}

SheetRequest historySheetRequest(const QByteArray &frame, const HistoryEntry &entry, bool written, bool showPins) {
    SheetRequest request = frameSheetRequest(frame, historyOrigin(entry), showPins);
    request.outcome = historyOutcome(entry, written).toStdString();
    return request;
}

SheetRequest frameSheetRequest(const QByteArray &frame, const QString &origin, bool showPins) {
    SheetRequest request;
    request.origin = origin.toStdString();
    request.printedAt = sheetTimestamp().toStdString();
    if (frame.size() >= qsizetype(kFrameLength))
        request.moduleVersion = frame.mid(qsizetype(frame::kVersion.offset()), qsizetype(frame::kVersion.width)).toStdString();
    request.pins = framePins(frame.toStdString());
    request.showPins = showPins;
    return request;
}

} // namespace zb40

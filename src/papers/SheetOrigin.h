#pragma once
// Where a sheet's settings come from, in the words of its header, and the
// module facts a frame adds to it (the software version, the PINs).
#include "core/SettingsSheet.h"
#include "files/ProgrammingHistory.h"

#include <QByteArray>
#include <QString>

namespace zb40 {

// "bieżące ustawienia okna programu"
QString windowOrigin();
// "plik ustawień ustawienia.dan" (the file's name, without its folder)
QString settingsFileOrigin(const QString &path);
// "stan modułu z pliku odczyt.frame"
QString frameFileOrigin(const QString &path);
// "moduł na porcie COM3"
QString moduleOrigin(const QString &portName);
// "wpis historii programowania z 16.12.2026 10:15:02, port COM3"
QString historyOrigin(const HistoryEntry &entry);
// "zweryfikowany (karta: stan po programowaniu)", or "… stan sprzed
// programowania)" for the frame read before the write.
QString historyOutcome(const HistoryEntry &entry, bool written);

// A request for a sheet of `frame` (a whole module frame): its version and PINs.
SheetRequest frameSheetRequest(const QByteArray &frame, const QString &origin, bool showPins);
// The same for a history entry's frame, with the write's outcome.
SheetRequest historySheetRequest(const QByteArray &frame, const HistoryEntry &entry, bool written, bool showPins);

} // namespace zb40

#pragma once
// The settings sheet and the installer's guide in the window:
//  - "Karta ustawień…" in the "Pliki" group and Ctrl+P: the print preview of
//    the window's settings, with printing and saving as PDF;
//  - "Karta ustawień…" in the history dialog: the sheet of an entry's frame
//    written, headed with the write's time, port and outcome;
//  - "Pomoc (F1)" in the "Programowanie" group and F1: the guide,
//    "Instrukcja instalatora", in a window of the program's own.
#include "core/SettingsSheet.h"
#include "files/ProgrammingHistory.h"

#include <QString>

#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace zb40 {

class TForm1;

// Adds the window's sheet and help controls and their keys (Ctrl+P, F1).
void addSheetControls(TForm1 &window);

// The sheet of the window's current settings; its PINs are those typed in
// the window, printed only when `showPins`.
SettingsSheet windowSheet(const TForm1 &window, bool showPins);

// The print preview of a sheet, modal: printing, and saving as PDF through a
// file dialog that starts in `folder`. `build` makes the sheet with or without
// its PINs; `offerPins` adds the choice to print them.
void previewSheet(QWidget *parent, const QString &folder, const std::function<SettingsSheet(bool)> &build,
                  bool offerPins);

// The history dialog's "Karta ustawień…", put first into the row `buttons`
// and after `tabAfter` in the tab order; `chosen` gives the entry chosen in
// the list.
QPushButton *addHistorySheetButton(QDialog *dialog, QBoxLayout *buttons, QWidget *tabAfter,
                                   const std::function<const HistoryEntry *()> &chosen, const QString &folder);

// The guide's window (one, non-modal), shown and raised.
QWidget *showGuide(QWidget *parent);

// Texts of the controls.
inline const QString kSheetButtonCaption = QStringLiteral("Karta ustawień…");
inline const QString kHelpButtonCaption = QStringLiteral("Pomoc (F1)");
inline const QString kSavePdfCaption = QStringLiteral("Zapisz jako PDF…");
inline const QString kShowPinsCaption = QStringLiteral("Drukuj kody PIN");
inline const QString kGuideTitle = QStringLiteral("Instrukcja instalatora");

} // namespace zb40

// The window's sheet and help controls: "Karta ustawień…" (Ctrl+P) in the
// "Pliki" group's caption row, "Pomoc (F1)" (F1) in the "Programowanie"
// group's, both where the design leaves room and no control moves.
#include "app/SheetWindow.h"

#include "app/ErrorHandler.h"
#include "app/TForm1.h"
#include "app/WindowLook.h"
#include "app/fields/FlagBox.h"
#include "app/fields/MaskedEdit.h"
#include "papers/SheetDocument.h"
#include "papers/SheetOrigin.h"

#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QPushButton>

namespace zb40 {

// Reads the window's settings afresh on each call, so the sheet shows what the boxes hold at that
// moment. The PINs go into the request whichever way showPins is set; the flag travels beside
// them, and settingsSheet() gets both.
SettingsSheet windowSheet(const TForm1 &window, bool showPins) {
    const ModuleSettings s = window.settings();
    SheetRequest request;
    request.origin = windowOrigin().toStdString();
    request.moduleVersion = window.shownModuleVersion();
    request.printedAt = sheetTimestamp().toStdString();
    request.pins = SheetPins{s.OldPIN, s.CheckBox1, s.OperPIN, s.NewPIN};
    request.showPins = showPins;
    return settingsSheet(s, request);
}

void addSheetControls(TForm1 &window) {
    TForm1 *w = &window;
    QPushButton *sheet = look::captionRowButton(window.GroupPliki, kSheetButtonCaption, "ButtonKarta", QStringLiteral("Ctrl+P"));
    QPushButton *help = look::captionRowButton(window.GroupProgramowanie, kHelpButtonCaption, "ButtonPomoc", QStringLiteral("F1"));
    // The button and the shortcut's action share this one handler, so a click and Ctrl+P take the
    // same guarded path.
    const auto openSheet = guarded([w] {
        // The preview gets a function rather than a finished sheet, so the sheet can be built with
        // the PINs shown or hidden, from the settings as they stand at that call.
        previewSheet(w, w->settingsDialogFolder(), [w](bool showPins) { return windowSheet(*w, showPins); }, true);
    });
    const auto openGuide = guarded([w] { showGuide(w); });
    QObject::connect(sheet, &QPushButton::clicked, w, openSheet);
    QObject::connect(help, &QPushButton::clicked, w, openGuide);

    // The key named on the caption button is only tooltip text; this action carries the shortcut.
    // It has to be added to the window below, since Qt fires an action's shortcut only through a
    // widget that holds the action.
    auto *print = new QAction(w);
    print->setObjectName(QStringLiteral("AkcjaKarta"));
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(print, &QAction::triggered, w, openSheet);
    w->addAction(print);
    auto *guide = new QAction(w);
    guide->setObjectName(QStringLiteral("AkcjaPomoc"));
    guide->setShortcut(QKeySequence::HelpContents);
    guide->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(guide, &QAction::triggered, w, openGuide);
    w->addAction(guide);

    // After the other buttons of their groups.
    QWidget::setTabOrder(window.ButtonHistoria, sheet);
    QWidget::setTabOrder(window.Button1, help);
}

} // namespace zb40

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

namespace {

// A small flat button in a group's caption row, right-aligned.
QPushButton *captionRowButton(QGroupBox *group, const QString &caption, const char *name, const QString &key) {
    auto *b = new QPushButton(caption, group);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFont(look::smallFont());
    b->setCursor(Qt::PointingHandCursor);
    // The group's own colours: a caption-like link in its caption row.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 3px; text-decoration: underline; "
                                    "color: %1; background-color: %2; }")
                         .arg(group->palette().color(QPalette::WindowText).name(),
                              group->palette().color(QPalette::Window).name()));
    b->setAutoFillBackground(true);
    b->setAccessibleName(caption);
    b->setToolTip(caption + QStringLiteral(" (") + key + QLatin1Char(')'));
    const int width = b->fontMetrics().horizontalAdvance(caption) + 10;
    b->setGeometry(group->width() - width - 6, 0, width, 15);
    return b;
}

} // namespace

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
    QPushButton *sheet = captionRowButton(window.GroupPliki, kSheetButtonCaption, "ButtonKarta", QStringLiteral("Ctrl+P"));
    QPushButton *help = captionRowButton(window.GroupProgramowanie, kHelpButtonCaption, "ButtonPomoc", QStringLiteral("F1"));
    const auto openSheet = guarded([w] {
        previewSheet(w, w->settingsDialogFolder(), [w](bool showPins) { return windowSheet(*w, showPins); }, true);
    });
    const auto openGuide = guarded([w] { showGuide(w); });
    QObject::connect(sheet, &QPushButton::clicked, w, openSheet);
    QObject::connect(help, &QPushButton::clicked, w, openGuide);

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

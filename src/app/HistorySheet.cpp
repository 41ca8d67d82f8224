// The history dialog's "Karta ustawień…": the sheet of the chosen entry's
// frame written, headed with that write's time, port and outcome.
#include "app/SheetWindow.h"

#include "app/ErrorHandler.h"
#include "app/MessageBoxes.h"
#include "core/ConversionError.h"
#include "core/ParameterFrame.h"
#include "core/SettingsAfterRead.h"
#include "papers/SheetOrigin.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace zb40 {

namespace {

// Each check that fails shows its own box and returns, so a preview opens only for an entry whose
// written frame was read and decoded in full. The order matters: the null test comes before the
// first use of the entry, and the empty path is told apart from a file that cannot be read.
void showEntrySheet(QDialog *dialog, const HistoryEntry *entry, const QString &folder) {
    if (!entry) {
        showPlainBox(dialog, QStringLiteral("Nie wybrano wpisu. Wybierz wpis z listy historii programowania."));
        return;
    }
    if (entry->writtenPath.isEmpty()) {
        showPlainBox(dialog, QStringLiteral("Ten wpis nie zawiera stanu po programowaniu, więc nie ma z czego "
                                            "utworzyć karty ustawień. Wybierz inny wpis."));
        return;
    }
    QByteArray frame;
    ModuleSettings settings;
    try {
        frame = frameWritten(*entry);
        settings = settingsAfterRead(decodeFrame(frame.toStdString()));
    } catch (const HistoryError &e) {
        showPlainBox(dialog, e.message(), QMessageBox::Warning);
        return;
    } catch (const ConversionError &) {
        showPlainBox(dialog, QStringLiteral("Stanu po programowaniu z tego wpisu nie da się odczytać jako "
                                            "ustawień, więc karty ustawień nie utworzono. Wybierz inny wpis."),
                     QMessageBox::Warning);
        return;
    }
    // A copy, so the sheet's heading does not depend on the list's entry staying in place while
    // the preview is open.
    const HistoryEntry shown = *entry;
    // The callback borrows frame, settings and shown from this function by reference, so it may be
    // called only until previewSheet returns.
    previewSheet(
        dialog, folder,
        [&](bool showPins) {
            return settingsSheet(settings, historySheetRequest(frame, shown, true, showPins));
        },
        true);
}

} // namespace

// The chosen callback is asked at each click, so the sheet follows the current choice in the list,
// while folder is copied once, here. The dialog owns the returned button.
QPushButton *addHistorySheetButton(QDialog *dialog, QBoxLayout *buttons, QWidget *tabAfter,
                                   const std::function<const HistoryEntry *()> &chosen, const QString &folder) {
    auto *b = new QPushButton(QStringLiteral("&") + kSheetButtonCaption, dialog);
    b->setObjectName(QStringLiteral("ButtonKarta"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
    // another field could then open the sheet.
    b->setAutoDefault(false);
    b->setToolTip(QStringLiteral("Karta ustawień zapisanych tym programowaniem: do druku albo jako PDF"));
    buttons->insertWidget(0, b); // first in the row of the dialog's buttons
    QWidget::setTabOrder(tabAfter, b);
    // With the dialog as context, the connection ends when the dialog is destroyed, so the
    // captured pointer is not used after it.
    QObject::connect(b, &QPushButton::clicked, dialog,
                     guarded([dialog, chosen, folder] { showEntrySheet(dialog, chosen(), folder); }));
    return b;
}

} // namespace zb40

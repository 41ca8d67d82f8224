// The print preview of a settings sheet: Qt's preview dialog with printing,
// and a "Zapisz jako PDF…" of its own beside it.
#include "app/SheetWindow.h"

#include "app/MessageBoxes.h"
#include "app/WindowLook.h"
#include "papers/SheetDocument.h"
#include "papers/SheetPdf.h"

#include <QAction>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

namespace zb40 {

namespace {

// The dialog is made afresh on each call, so a folder or name picked for an earlier save is not
// remembered. An empty result means the installer cancelled.
QString askForPdf(QWidget *parent, const QString &folder) {
    QFileDialog dialog(parent, kSavePdfCaption);
    dialog.setObjectName(QStringLiteral("ZapisKartyDialog"));
    look::setFileDialogKind(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(folder);
    dialog.selectFile(QStringLiteral("karta-ustawien.pdf"));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

void previewSheet(QWidget *parent, const QString &folder, const std::function<SettingsSheet(bool)> &build,
                  bool offerPins) {
    // Declared before the preview, which keeps a pointer to it: locals are destroyed in reverse
    // order, so the dialog goes first.
    QPrinter printer(QPrinter::HighResolution);
    // A4 is 210 x 297 mm, so margins of 15 mm leave 180 x 267 mm for the sheet.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
    printer.setDocName(QString::fromUtf8(kSheetTitle.data(), qsizetype(kSheetTitle.size())));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PodgladKarty"));
    preview.setWindowTitle(QString::fromUtf8(kSheetTitle.data(), qsizetype(kSheetTitle.size())));

    // The handlers below hold this local by reference, which works only because exec() blocks
    // until the dialog is closed. A non-modal show() would leave them with a dangling reference.
    bool showPins = false;
    // Runs for the pages on the screen and for those printed, and builds the sheet again each
    // time, so both follow the current showPins.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter *p) { paintSheet(build(showPins), *p); });

    // Null when the dialog has no tool bar; the actions then go to the dialog itself.
    QToolBar *toolBar = preview.findChild<QToolBar *>();
    auto *savePdf = new QAction(kSavePdfCaption, &preview);
    savePdf->setObjectName(QStringLiteral("ZapiszPdf"));
    QObject::connect(savePdf, &QAction::triggered, &preview, [&] {
        const QString path = askForPdf(&preview, folder);
        if (path.isEmpty()) return;
        try {
            saveSheetPdf(build(showPins), path);
        } catch (const SheetSaveError &e) {
            showPlainBox(&preview, e.message(), QMessageBox::Warning);
        }
    });
    if (offerPins) {
        auto *pins = new QAction(kShowPinsCaption, &preview);
        pins->setObjectName(QStringLiteral("DrukujPin"));
        pins->setCheckable(true);
        QObject::connect(pins, &QAction::toggled, &preview, [&](bool on) {
            showPins = on;
            // Changing the flag redraws nothing by itself: updatePreview asks for the pages again,
            // which comes back through paintRequested.
            if (auto *widget = preview.findChild<QPrintPreviewWidget *>()) widget->updatePreview();
        });
        if (toolBar) toolBar->addAction(pins);
        else preview.addAction(pins);
    }
    if (toolBar) {
        toolBar->addSeparator();
        toolBar->addAction(savePdf);
    } else {
        preview.addAction(savePdf);
    }
    preview.exec();
}

} // namespace zb40

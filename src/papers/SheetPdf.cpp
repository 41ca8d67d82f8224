/*
 * Draws a settings sheet into a PDF held in memory, then hands the finished bytes over to be
 * written in one call. Since drawing comes first, the target path is not touched until the whole
 * document exists.
 */
#include "papers/SheetPdf.h"
#include "core/ShownText.h"

#include "files/RegularFile.h"
#include "files/WholeFile.h"
#include "papers/SheetDocument.h"

#include <QBuffer>
#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace zb40 {

QByteArray sheetPdf(const SettingsSheet &sheet) {
    QByteArray bytes;
    {
        // The writer and then the buffer are destroyed at the closing brace, so neither still uses
        // bytes when it is returned.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromUtf8(sheet.title));
        writer.setCreator(QStringLiteral("Osterny programator modułów ZB40"));
        // At 300 dots per inch a 15 mm margin is about 177 units.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        paintSheet(sheet, writer);
    }
    return bytes;
}

SheetSaveError::SheetSaveError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message) {}

void saveSheetPdf(const SettingsSheet &sheet, const QString &path) {
    const QByteArray pdf = sheetPdf(sheet);
    try {
        writeWholeFile(path, pdf);
    } catch (const FileFailure &failure) {
        // Both values go into one arg call, so a path that contains "%2" is not taken for a
        // placeholder.
        throw SheetSaveError(QStringLiteral("Nie można zapisać karty ustawień do pliku %1: %2. "
                                            "Nic nie zapisano; wybierz inny plik albo folder.")
                                 .arg(QString::fromStdString(shownText(QDir::toNativeSeparators(path).toStdString())),
                                      failure.reason()));
    }
}

} // namespace zb40

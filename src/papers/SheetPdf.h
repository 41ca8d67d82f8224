#pragma once
// The settings sheet as a PDF file: A4, vector text with the fonts embedded,
// so Polish letters print and can be searched and copied.
#include "core/SettingsSheet.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace zb40 {

// The PDF's bytes.
QByteArray sheetPdf(const SettingsSheet &sheet);

// A PDF that could not be saved; the message names the file and the reason.
class SheetSaveError : public std::runtime_error {
public:
    explicit SheetSaveError(const QString &message);
    const QString &message() const { return message_; }

private:
    QString message_;
};

// Writes the sheet to `path` with the settings files' guarantee: the whole
// file or none; an old file stays as it was when the save fails, and nothing
// half-written is left. Throws SheetSaveError.
void saveSheetPdf(const SettingsSheet &sheet, const QString &path);

} // namespace zb40

#pragma once
// The settings sheet laid out for A4 paper: a QTextDocument that prints on a
// printer, shows in a print preview and writes a PDF alike. Page 1 holds the
// header and the settings in the window's groups, page 2 the event codes'
// table, the site's data for the monitoring station and the room for notes and
// signatures. Each page is numbered at its foot.
#include "core/SettingsSheet.h"

#include <QString>

#include <memory>

class QDateTime;
class QTextDocument;
class QPagedPaintDevice;

namespace zb40 {

inline constexpr int kSheetPages = 2;

// Page `page` (0 or 1) of the sheet as HTML.
QString sheetPageHtml(const SettingsSheet &sheet, int page);

// A page of the sheet as a document laid out for `device`'s page.
std::unique_ptr<QTextDocument> sheetPageDocument(const SettingsSheet &sheet, int page, QPagedPaintDevice &device);

// Paints the whole sheet on `device` (a PDF writer, a printer, a preview):
// each page of it on a page of its own.
void paintSheet(const SettingsSheet &sheet, QPagedPaintDevice &device);

// The date and time of printing as the sheet shows it: "16.12.2026 20:15".
QString sheetTimestamp();

// A moment the sheet names, in the same day-first form: "16.12.2026 10:15:02".
QString sheetDate(const QDateTime &when);

// The foot of page `page` (counted from 0): "Strona 1 z 2".
QString sheetPageNumber(int page);

} // namespace zb40

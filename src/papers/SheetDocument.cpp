#include "papers/SheetDocument.h"

#include "core/ShownText.h"
#include "papers/ProgramFont.h"

#include <QDateTime>
#include <QFont>
#include <QPagedPaintDevice>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace zb40 {

namespace {

QString fromUtf8(const std::string &text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Text from settings files, frames and the installer's options, safe for the
// page: control characters, and the line and paragraph separators that would
// start a line of their own, become U+FFFD; markup characters are escaped.
QString shown(const std::string &text) {
    QString t = fromUtf8(shownText(text));
    t.replace(QChar(0x2028), QChar::ReplacementCharacter).replace(QChar(0x2029), QChar::ReplacementCharacter);
    return t.toHtmlEscaped();
}

QString lineHtml(const SheetLine &line) {
    const bool colon = !line.label.empty() && line.label.back() == ':';
    return QStringLiteral("<tr><td width=\"38%\">%1%2</td><td>%3</td></tr>\n")
        .arg(shown(line.label), colon ? QString() : QStringLiteral(":"), shown(line.value));
}

// A line to write on by hand.
QString blankLine() { return QStringLiteral("<p class=\"blank\">%1</p>\n").arg(QString(108, QLatin1Char('_'))); }

// A line of the site's data: its value, or room to write it in by hand.
QString siteLineHtml(const SheetLine &line) {
    if (line.value.empty())
        return QStringLiteral("<tr><td width=\"38%\" class=\"blank\">%1:</td><td class=\"blank\">%2</td></tr>\n")
            .arg(shown(line.label), QString(40, QLatin1Char('_')));
    return lineHtml(line);
}

} // namespace

QString sheetPageHtml(const SettingsSheet &sheet, int page) {
    QString html = QStringLiteral(
        "<html><head><style>"
        "h1 { font-size: 15pt; margin-bottom: 4pt; }"
        "h2 { font-size: 11pt; margin-top: 8pt; margin-bottom: 2pt; }"
        "td { padding: 1pt 4pt; }"
        "th { text-align: left; padding: 2pt 6pt; background-color: #e6e6e6; }"
        "p.blank { margin-top: 14pt; }"
        "td.blank { padding-top: 9pt; }"
        "</style></head><body>\n");
    if (page == 0) {
        html += QStringLiteral("<h1>%1</h1>\n<table width=\"100%\">\n").arg(shown(sheet.title));
        for (const SheetLine &line : sheet.header) html += lineHtml(line);
        html += QStringLiteral("</table>\n");
        for (const SheetSection &section : sheet.sections) {
            html += QStringLiteral("<h2>%1</h2>\n<table>\n").arg(shown(section.caption));
            for (const SheetLine &line : section.lines) html += lineHtml(line);
            html += QStringLiteral("</table>\n");
        }
        return html + QStringLiteral("</body></html>\n");
    }

    // The monitoring station's page, under the sheet's title: it may be filed
    // apart from the first.
    html += QStringLiteral("<h1>%1</h1>\n").arg(shown(sheet.title));
    html += QStringLiteral("<h2>%1</h2>\n").arg(shown(sheet.eventsCaption));
    html += QStringLiteral("<table class=\"events\" width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>");
    // The event's name to the left, the code and the receivers centred as their cells.
    for (std::size_t i = 0; i < sheet.eventHeadings.size(); ++i)
        html += QStringLiteral("<th%1>%2</th>")
                    .arg(i == 0 ? QStringLiteral(" width=\"40%\"") : QStringLiteral(" style=\"text-align: center\""),
                         shown(sheet.eventHeadings[i]));
    html += QStringLiteral("</tr>\n");
    for (const SheetEvent &e : sheet.events)
        html += QStringLiteral("<tr><td>%1</td><td align=\"center\">%2</td>"
                               "<td align=\"center\">%3</td><td align=\"center\">%4</td></tr>\n")
                    .arg(shown(e.name), shown(e.code).replace(QLatin1Char(' '), QStringLiteral("&nbsp;")),
                         shown(e.mainPhone), shown(e.customerPhone));
    html += QStringLiteral("</table>\n");

    html += QStringLiteral("<p>&nbsp;</p><h2>%1</h2>\n<table width=\"100%\">\n").arg(shown(sheet.siteCaption));
    for (const SheetLine &line : sheet.site) html += siteLineHtml(line);
    html += QStringLiteral("</table>\n");

    html += QStringLiteral("<p>&nbsp;</p><h2>%1:</h2>\n").arg(shown(sheet.notesCaption));
    for (int i = 0; i < 4; ++i) html += blankLine();
    html += QStringLiteral("<p>&nbsp;</p><table width=\"100%\"><tr>");
    for (const std::string &signature : sheet.signatures)
        html += QStringLiteral("<td width=\"50%\" align=\"center\">%1<br/>%2</td>")
                    .arg(QString(30, QLatin1Char('.')), shown(signature));
    return html + QStringLiteral("</tr></table>\n</body></html>\n");
}

std::unique_ptr<QTextDocument> sheetPageDocument(const SettingsSheet &sheet, int page, QPagedPaintDevice &device) {
    auto document = std::make_unique<QTextDocument>();
    registerProgramFont();
    QFont font(programFontFamily());
    font.setPointSizeF(9);
    // No ligatures ("fi" as one glyph): the PDF's text is searched and copied
    // letter by letter.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document->setDefaultFont(font);
    // Fonts measured at the device's resolution, so the page holds what it shows.
    document->documentLayout()->setPaintDevice(&device);
    document->setHtml(sheetPageHtml(sheet, page));
    document->setPageSize(device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    document->setDocumentMargin(0);
    return document;
}

QString sheetPageNumber(int page) { return QStringLiteral("Strona %1 z %2").arg(page + 1).arg(kSheetPages); }

void paintSheet(const SettingsSheet &sheet, QPagedPaintDevice &device) {
    QPainter painter(&device);
    const QRect paper(QPoint(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    for (int page = 0; page < kSheetPages; ++page) {
        if (page > 0) device.newPage();
        const std::unique_ptr<QTextDocument> document = sheetPageDocument(sheet, page, device);
        document->drawContents(&painter);
        // The page's number at its foot, in the sheet's own font.
        painter.setFont(document->defaultFont());
        painter.drawText(paper, Qt::AlignBottom | Qt::AlignRight, sheetPageNumber(page));
    }
}

QString sheetDate(const QDateTime &when) { return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

QString sheetTimestamp() { return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

} // namespace zb40

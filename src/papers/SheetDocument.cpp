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

// Text from settings files and frames, safe for the page: control characters
// become U+FFFD, markup characters are escaped.
QString shown(const std::string &text) { return fromUtf8(shownText(text)).toHtmlEscaped(); }

QString lineHtml(const SheetLine &line) {
    const bool colon = !line.label.empty() && line.label.back() == ':';
    return QStringLiteral("<tr><td width=\"38%\">%1%2</td><td>%3</td></tr>\n")
        .arg(shown(line.label), colon ? QString() : QStringLiteral(":"), shown(line.value));
}

// A line to write on by hand.
QString blankLine() { return QStringLiteral("<p class=\"blank\">%1</p>\n").arg(QString(60, QLatin1Char('_'))); }

} // namespace

QString sheetPageHtml(const SettingsSheet &sheet, int page) {
    QString html = QStringLiteral(
        "<html><head><style>"
        "h1 { font-size: 15pt; margin-bottom: 4pt; }"
        "h2 { font-size: 11pt; margin-top: 8pt; margin-bottom: 2pt; }"
        "td { padding: 1pt 4pt; }"
        "th { text-align: left; padding: 2pt 6pt; background-color: #e6e6e6; }"
        "table.events td { padding: 2pt 6pt; }"
        "p.blank { margin-top: 14pt; }"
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

    // The monitoring station's page.
    html += QStringLiteral("<h2>%1</h2>\n").arg(shown(sheet.eventsCaption));
    html += QStringLiteral("<table class=\"events\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>");
    for (const std::string &heading : sheet.eventHeadings) html += QStringLiteral("<th>%1</th>").arg(shown(heading));
    html += QStringLiteral("</tr>\n");
    for (const SheetEvent &e : sheet.events)
        html += QStringLiteral("<tr><td>%1</td><td align=\"center\">%2</td><td align=\"center\">%3</td>"
                               "<td align=\"center\">%4</td></tr>\n")
                    .arg(shown(e.name), shown(e.code).replace(QLatin1Char(' '), QStringLiteral("&nbsp;")),
                         shown(e.mainPhone), shown(e.customerPhone));
    html += QStringLiteral("</table>\n");

    html += QStringLiteral("<h2>%1:</h2>\n").arg(shown(sheet.notesCaption));
    for (int i = 0; i < 4; ++i) html += blankLine();
    html += QStringLiteral("<table width=\"100%\" style=\"margin-top: 28pt\"><tr>");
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

void paintSheet(const SettingsSheet &sheet, QPagedPaintDevice &device) {
    QPainter painter(&device);
    for (int page = 0; page < kSheetPages; ++page) {
        if (page > 0) device.newPage();
        const std::unique_ptr<QTextDocument> document = sheetPageDocument(sheet, page, device);
        document->drawContents(&painter);
    }
}

QString sheetTimestamp() { return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

} // namespace zb40

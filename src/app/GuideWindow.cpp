// "Instrukcja instalatora": the guide in Polish, built into the program as a
// resource and shown by Qt's own Markdown view, without a browser or network.
#include "app/SheetWindow.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace zb40 {

namespace {

const QString kGuideSource = QStringLiteral("qrc:/guide/instrukcja-instalatora.md");

// A heading's anchor as Markdown viewers name it: lower case, punctuation
// dropped, blanks as hyphens ("Pliki ustawień i default.dan" ->
// "pliki-ustawień-i-defaultdan"), so the guide's contents links work here too.
QString headingAnchor(const QString &heading) {
    QString anchor;
    for (const QChar c : heading.toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) anchor += c;
        else if (c == QLatin1Char(' ')) anchor += QLatin1Char('-');
    }
    return anchor;
}

void nameHeadings(QTextDocument *document) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames({headingAnchor(block.text())});
        cursor.mergeCharFormat(anchor);
    }
}

QDialog *makeGuide(QWidget *parent) {
    auto *window = new QDialog(parent);
    window->setObjectName(QStringLiteral("OknoInstrukcji"));
    window->setWindowTitle(kGuideTitle);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(760, 620);
    auto *layout = new QVBoxLayout(window);
    auto *text = new QTextBrowser(window);
    text->setObjectName(QStringLiteral("TekstInstrukcji"));
    text->setAccessibleName(kGuideTitle);
    text->setOpenLinks(true);
    text->setOpenExternalLinks(false);
    text->setSource(QUrl(kGuideSource), QTextDocument::MarkdownResource);
    nameHeadings(text->document());
    layout->addWidget(text, 1);
    auto *close = new QPushButton(QStringLiteral("Zamknij"), window);
    close->setObjectName(QStringLiteral("ZamknijInstrukcje"));
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    return window;
}

} // namespace

QWidget *showGuide(QWidget *parent) {
    static QPointer<QDialog> guide;
    if (!guide || guide->parentWidget() != parent) guide = makeGuide(parent);
    guide->show();
    guide->raise();
    guide->activateWindow();
    return guide;
}

} // namespace zb40

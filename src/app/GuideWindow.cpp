// "Instrukcja instalatora": the guide in Polish, built into the program as a
// resource and shown by Qt's own Markdown view, without a browser or network.
#include "app/SheetWindow.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace zb40 {

namespace {

const QString kGuideSource = QStringLiteral("qrc:/guide/instrukcja-instalatora.md");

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

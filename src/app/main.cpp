// zb40-programator: the service tool for ZB40 GSM communicators.
#include "app/TForm1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // A plain name for paths only; no display name, which the window system
    // would append to every window caption.
    QApplication::setApplicationName(QStringLiteral("zb40-programator"));

    // Qt's own texts (dialog buttons, file dialogs) in Polish.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    zb40::TForm1 form;
    form.show();
    return QApplication::exec();
}

// zb40ctl: the ZB40 programmer on the command line, beside the window.
#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The window's name: the same settings folder (port map, default.dan).
    QCoreApplication::setApplicationName(QStringLiteral("zb40-programator"));
    // Qt's own texts (the system's reasons in file messages) in Polish.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    return zb40::cli::runTool(QCoreApplication::arguments());
}

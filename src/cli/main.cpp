// zb40ctl: the ZB40 programmer on the command line, beside the window.
#include "cli/CommandLine.h"
#include "files/SettingsLocations.h"
#include "link/PortMapFile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The window's name: the same settings folder (port map, default.dan).
    QCoreApplication::setApplicationName(QStringLiteral("zb40-programator"));
    // A portable copy keeps its port map and history beside itself.
    zb40::useProgramFolder(QCoreApplication::applicationDirPath());
    zb40::usePortMapFolder(zb40::runningPortableFolder());
    // Qt's own texts (the system's reasons in file messages) in Polish:
    // qtbase_pl as the system's Qt has it, or qt_pl, the one catalogue that
    // windeployqt puts beside a Windows copy.
    QTranslator qtTranslator;
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTranslator.load(QStringLiteral("qtbase_pl"), translations) ||
        qtTranslator.load(QStringLiteral("qt_pl"), translations))
        QCoreApplication::installTranslator(&qtTranslator);
    return zb40::cli::runTool(QCoreApplication::arguments());
}

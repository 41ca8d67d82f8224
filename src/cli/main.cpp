// zb40ctl: the ZB40 programmer on the command line, beside the window.
#include "cli/CommandLine.h"
#include "files/SettingsLocations.h"
#include "link/PortMapFile.h"
#include "cli/Commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <memory>

int main(int argc, char **argv) {
    // A PDF needs fonts (Qt Gui), without any window: the offscreen platform.
    const bool fonts = zb40::cli::commandNeedsFonts(argc, argv);
#ifndef Q_OS_WIN
    // (Windows' own platform plugin opens no window for this either.)
    if (fonts && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Qt Gui's own notes (a missing runtime folder, the offscreen platform's
    // limits) are no business of the command's user: its output stays its own.
    if (fonts)
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(message));
        });
    const std::unique_ptr<QCoreApplication> app(fonts ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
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

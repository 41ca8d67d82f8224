// zb40-programator: the service tool for ZB40 GSM communicators.
#include "app/TForm1.h"
#include "files/SettingsLocations.h"
#include "link/PortMapFile.h"
#include "papers/ProgramFont.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // A plain name for paths only; no display name, which the window system
    // would append to every window caption.
    QApplication::setApplicationName(QStringLiteral("zb40-programator"));
    // Lets desktops match the window with the program's menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("zb40-programator"));
    // A portable copy keeps its port map and history beside itself, as it
    // keeps default.dan (the window decides that from the same folder).
    zb40::useProgramFolder(zb40::TForm1::defaultProgramFolder());
    zb40::usePortMapFolder(zb40::runningPortableFolder());
    QIcon icon;
    for (const char *size : {"32x32", "64x64", "256x256"})
        icon.addFile(QStringLiteral(":/icons/%1/apps/zb40-programator.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    zb40::useProgramFont();

    // Qt's own texts (dialog buttons, file dialogs) in Polish: qtbase_pl as
    // the system's Qt has it, or qt_pl, the one catalogue that windeployqt
    // puts beside a Windows copy.
    QTranslator qtTranslator;
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTranslator.load(QStringLiteral("qtbase_pl"), translations) ||
        qtTranslator.load(QStringLiteral("qt_pl"), translations))
        QApplication::installTranslator(&qtTranslator);

    zb40::TForm1 form;
    // A second instance has shown its box and finished its start-up: it ends
    // here, through the window's shutdown, and never enters the event loop.
    // (A quit request queued for that loop could be taken by the loop of a
    // start-up box, such as the notice of a short default file, and be lost.)
    if (form.isSecondInstance()) {
        form.close();
        return 0;
    }
    form.show();
    return QApplication::exec();
}

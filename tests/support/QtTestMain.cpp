// main() of the Qt test executables: one QApplication for the whole run.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise, and gives the process a
// private runtime folder, so that test processes running side by side never see
// each other's single-instance marker (on Windows, where the marker is no
// file, a scope of their own), and a private data folder, so that the
// backups "Programuj" makes stay out of the user's own. The program's font is
// in use, as the program itself uses it.
#include "papers/ProgramFont.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime(QDir::tempPath() + "/zb40-test-runtime-XXXXXX");
    if (runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // Windows keeps the markers in the session, not in a folder: the
        // folder's unique name sets this process's apart.
        qputenv("ZB40_INSTANCE_SCOPE", QFile::encodeName(QFileInfo(runtime.path()).fileName()));
    }
    QTemporaryDir data(QDir::tempPath() + "/zb40-test-data-XXXXXX");
    if (data.isValid()) qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
#ifdef _WIN32
    // Windows gives the user's folders from the system, not from the
    // environment: the tests' own are Qt's test folders, never the user's.
    QStandardPaths::setTestModeEnabled(true);
#endif
    QApplication app(argc, argv);
    zb40::useProgramFont();
    return RUN_ALL_TESTS();
}

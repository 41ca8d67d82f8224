#pragma once
// Starts one of this build's programs from a test. Under Wine a Windows
// program of the build starts through zb40-wine-start.exe when
// ZB40_WINE_START names it (the build's wine-run sets it), as the test itself
// did: it loads the library that gives its serial port the completions Wine
// does not queue. The program's exit code and standard handles are the
// starter's.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zb40test {

inline void startTestProgram(QProcess &process, const QString &program, const QStringList &arguments) {
#ifdef _WIN32
    const QString starter = qEnvironmentVariable("ZB40_WINE_START");
    if (!starter.isEmpty()) {
        process.start(starter, QStringList{program} + arguments);
        return;
    }
#endif
    process.start(program, arguments);
}

} // namespace zb40test

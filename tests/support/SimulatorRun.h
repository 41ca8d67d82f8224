#pragma once
// One run of the module simulator (tools/zb40sim), a Linux program. On Linux
// it is a child process of the test; in a Windows test under Wine it is a
// Linux process started through Wine, watched through files in its folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace zb40test {

class SimulatorRun {
public:
    virtual ~SimulatorRun() = default;
    // The first line of its standard output (without the line end), waited
    // for at most ms; empty when it ended or the time ran out, with *why saying
    // so (and what it wrote to standard error).
    virtual QByteArray firstLine(int ms, QString *why) = 0;
    // All it has written to standard output so far.
    virtual QByteArray output() = 0;
    virtual bool isRunning() = 0;
    // True when it has ended within ms.
    virtual bool waitForExit(int ms) = 0;
    // SIGTERM, then SIGKILL if it has not ended within 3 s.
    virtual void stop() = 0;
};

// Starts `program arguments`; workDir is a folder of the test's own that the
// run may keep files in. Null, with *error, when it could not be started.
std::unique_ptr<SimulatorRun> startSimulatorRun(const QString &program, const QStringList &arguments,
                                                const QString &workDir, QString *error);

// A path of the test's as the simulator names it (the same path on Linux, the
// Unix path under Wine).
QString simulatorSidePath(const QString &path);

} // namespace zb40test

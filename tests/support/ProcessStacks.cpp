/*
 * Describes a process from outside: gdb prints the stacks if it is installed and finishes in time,
 * otherwise the text is put together from /proc, one line per thread.
 */
#include "ProcessStacks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace zb40test {

namespace {
QString readProcFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("?");
}
} // namespace

QString processStacks(qint64 pid)
{
    if (!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()) {
        QProcess gdb;
        gdb.setProcessChannelMode(QProcess::MergedChannels);
        gdb.start(QStringLiteral("gdb"), {"-p", QString::number(pid), "-batch", "-nx", "-ex", "thread apply all bt 25"});
        // The merged channels bring gdb's own complaints into the text too, such as a refused
        // attach. A gdb that fails to start or runs past 30 s leads on to /proc.
        if (gdb.waitForFinished(30000)) return QString::fromUtf8(gdb.readAll());
        gdb.kill();
        gdb.waitForFinished();
    }
    QString out;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString t = tasks + QLatin1Char('/') + tid;
        out += QStringLiteral("thread %1 (%2): waits in %3, syscall %4\n")
                   .arg(tid, readProcFile(t + "/comm"), readProcFile(t + "/wchan"), readProcFile(t + "/syscall"));
    }
    return out.isEmpty() ? QStringLiteral("(process gone)") : out;
}

} // namespace zb40test

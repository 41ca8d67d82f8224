#include "SimulatorRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <windows.h>

// The simulator is a Linux program. A Windows test runs under Wine, which
// starts a Linux program like a Windows one but gives back no process handle
// and none of the test's standard handles: the run goes through a small shell
// script in the test's folder that keeps the simulator's output in files,
// ends it when a file "stop" appears (or after 15 minutes, should the test
// have died), and writes its exit status to "exit".

namespace zb40test {

namespace {

using UnixName = char *(CDECL *)(LPCWSTR);
using DosName = WCHAR *(CDECL *)(const char *);

template <typename F> F wineFunction(const char *name) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32"), name)));
}

QString shellQuoted(const QString &text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WineRun final : public SimulatorRun {
public:
    explicit WineRun(QString dir) : dir_(std::move(dir)) {}
    ~WineRun() override { stop(); }

    QByteArray firstLine(int ms, QString *why) override {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            const QByteArray out = output();
            if (out.contains('\n')) return out.left(out.indexOf('\n'));
            if (!isRunning() || deadline.hasExpired()) {
                if (why)
                    *why = QStringLiteral("no line from zb40sim (%1): ").arg(isRunning() ? "still running" : "ended") +
                           QString::fromLocal8Bit(fileBytes(file("err")));
                return {};
            }
            QThread::msleep(10);
        }
    }
    QByteArray output() override { return fileBytes(file("out")); }
    bool isRunning() override { return !QFile::exists(file("exit")); }
    bool waitForExit(int ms) override {
        const QDeadlineTimer deadline(ms);
        while (isRunning()) {
            if (deadline.hasExpired()) return false;
            QThread::msleep(10);
        }
        return true;
    }
    void stop() override {
        if (!isRunning()) return;
        QFile(file("stop")).open(QIODevice::WriteOnly);
        waitForExit(8000); // the script's own SIGTERM, then SIGKILL after 3 s
    }

private:
    QString file(const char *name) const { return dir_ + QLatin1Char('/') + QLatin1String(name); }
    QString dir_;
};

} // namespace

QString simulatorSidePath(const QString &path) {
    static const UnixName unixName = wineFunction<UnixName>("wine_get_unix_file_name");
    if (!unixName) return path; // not under Wine: nothing to translate to
    const std::wstring native = QDir::toNativeSeparators(QDir(path).absolutePath()).toStdWString();
    char *name = unixName(native.c_str());
    if (!name) return path;
    const QString unixPath = QString::fromLocal8Bit(name);
    HeapFree(GetProcessHeap(), 0, name);
    return unixPath;
}

std::unique_ptr<SimulatorRun> startSimulatorRun(const QString &program, const QStringList &arguments,
                                                const QString &workDir, QString *error) {
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return nullptr;
    };
    static const DosName dosName = wineFunction<DosName>("wine_get_dos_file_name");
    if (!dosName) return fail("the simulator is a Linux program: a Windows test reaches it under Wine only");
    const QString dir = workDir + QStringLiteral("/run"); // a run before this one has ended: its files go
    QDir(dir).removeRecursively();
    if (!QDir().mkpath(dir)) return fail("cannot make " + dir);

    QString command = shellQuoted(program);
    for (const QString &argument : arguments) command += QLatin1Char(' ') + shellQuoted(argument);
    const QByteArray script = QStringLiteral(
        "exec </dev/null >/dev/null 2>&1\n" // nothing of the test's own output stays held
        "cd %1 || exit 1\n"
        "%2 >out 2>err &\n"
        "pid=$!\n"
        "(\n"
        "  n=0\n"
        "  while [ ! -e stop ] && kill -0 $pid 2>/dev/null && [ $n -lt 18000 ]; do sleep 0.05; n=$((n + 1)); done\n"
        "  kill -TERM $pid 2>/dev/null || exit 0\n"
        "  n=0\n"
        "  while kill -0 $pid 2>/dev/null && [ $n -lt 60 ]; do sleep 0.05; n=$((n + 1)); done\n"
        "  kill -KILL $pid 2>/dev/null\n"
        ") &\n"
        "wait $pid\n"
        "echo $? >exit.part && mv exit.part exit\n")
                                   .arg(shellQuoted(simulatorSidePath(dir)), command)
                                   .toLocal8Bit();
    QFile scriptFile(dir + QStringLiteral("/run.sh"));
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(script) != script.size())
        return fail("cannot write " + scriptFile.fileName());
    scriptFile.close();

    WCHAR *shell = dosName("/bin/sh");
    if (!shell) return fail("no /bin/sh");
    const std::wstring application(shell);
    HeapFree(GetProcessHeap(), 0, shell);
    std::wstring commandLine =
        L"\"" + application + L"\" \"" + simulatorSidePath(scriptFile.fileName()).toStdWString() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return fail(QStringLiteral("cannot start /bin/sh under Wine (error %1)").arg(GetLastError()));
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
    return std::make_unique<WineRun>(dir);
}

} // namespace zb40test

/*
 * Brings up a throwaway X display and drives the windows on it through command-line tools. start()
 * has to succeed first, because it learns the display number that environment() passes on to the
 * window manager and the tools. run() starts one process per call and reduces its failures to
 * nullopt, and the window helpers are built on it through xdotool. Waiting for windows is done by
 * polling.
 */
#include "XSession.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

namespace zb40test {

namespace {
// Asks first and kills only after 3 s without an exit, so stopping one process takes at most about
// 6 s.
void stopProcess(QProcess &p)
{
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}
} // namespace

XSession::~XSession()
{
    // The window manager is a client of the server, so it goes first, while its display still
    // exists.
    stopProcess(windowManager_);
    stopProcess(server_);
}

QStringList XSession::missingTools(const QStringList &tools)
{
    QStringList missing;
    for (const QString &tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
    return missing;
}

bool XSession::start(bool withWindowManager)
{
    server_.setProgram(QStringLiteral("Xvfb"));
    // -noreset: by default the server resets whenever its last client leaves,
    // and a program that connects just then is refused ("could not connect").
    server_.setArguments({"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    server_.start();
    if (!server_.waitForStarted(5000)) return false;
    QElapsedTimer clock;
    clock.start();
    while (!server_.canReadLine() && clock.elapsed() < 10000) server_.waitForReadyRead(200);
    // With -displayfd 1 the server picks a free display number and writes it to its standard
    // output: "99\n" becomes ":99".
    const QByteArray line = server_.readLine().trimmed();
    if (line.isEmpty()) return false;
    display_ = ":" + QString::fromLatin1(line);
    if (!withWindowManager) return true;

    windowManager_.setProcessEnvironment(environment());
    windowManager_.setProgram(QStringLiteral("openbox"));
    windowManager_.setArguments({"--sm-disable"});
    windowManager_.start();
    if (!windowManager_.waitForStarted(5000)) return false;
    // The manager is up once it owns the screen's selection; wmctrl -m says so.
    clock.restart();
    while (clock.elapsed() < 10000) {
        if (run(QStringLiteral("wmctrl"), {"-m"}, 2000)) return true;
        QThread::msleep(100);
    }
    return false;
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    return env;
}

std::optional<QString> XSession::run(const QString &tool, const QStringList &args, int timeoutMs) const
{
    QProcess t;
    t.setProcessEnvironment(environment());
    t.start(tool, args);
    // A tool that cannot be started also ends here, since waitForFinished returns false for it
    // too.
    if (!t.waitForFinished(timeoutMs)) {
        t.kill();
        t.waitForFinished();
        return std::nullopt;
    }
    if (t.exitStatus() != QProcess::NormalExit || t.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(t.readAllStandardOutput()).trimmed();
}

std::optional<QString> XSession::xdotool(const QStringList &args, int timeoutMs) const
{
    return run(QStringLiteral("xdotool"), args, timeoutMs);
}

std::optional<QString> XSession::waitForWindow(const QString &pattern, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // The search prints one window ID per line. The time limit is checked only between
        // searches, so a slow search can overrun it.
        if (auto ids = xdotool({"search", "--onlyvisible", "--name", pattern}); ids && !ids->isEmpty())
            return ids->split('\n').first();
        QThread::msleep(100);
    }
    return std::nullopt;
}

bool XSession::waitForNoWindow(const QString &pattern, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    // Relies on the search exiting with a nonzero code when nothing matches, which run() turns
    // into nullopt.
    while (xdotool({"search", "--onlyvisible", "--name", pattern})) {
        if (clock.elapsed() >= timeoutMs) return false;
        QThread::msleep(100);
    }
    return true;
}

QString XSession::visibleWindowNames() const
{
    return xdotool({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"})
        .value_or(QStringLiteral("(none)"))
        .replace('\n', QStringLiteral(" | "));
}

} // namespace zb40test

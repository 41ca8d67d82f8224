#pragma once
// A private X server (Xvfb) for tests that run the real program as a separate
// process and drive it from outside, as a person would: xdotool for keys and
// pointer, optionally a window manager (openbox) for closing windows the way a
// desktop does.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace zb40test {

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // The tools a test needs that are not installed (empty: all there).
    static QStringList missingTools(const QStringList &tools);

    // Starts Xvfb (and openbox when asked); false when the server did not come up.
    bool start(bool withWindowManager = false);
    QString display() const { return display_; }
    // The test process's environment with DISPLAY set to this server.
    QProcessEnvironment environment() const;

    // Runs a tool on this display; its trimmed output, or nothing when it failed.
    std::optional<QString> run(const QString &tool, const QStringList &args, int timeoutMs = 15000) const;
    std::optional<QString> xdotool(const QStringList &args, int timeoutMs = 15000) const;
    // The first visible window whose name matches `pattern`, waiting at most timeoutMs.
    std::optional<QString> waitForWindow(const QString &pattern, int timeoutMs = 15000) const;
    // True once no visible window's name matches `pattern`, waiting at most timeoutMs.
    bool waitForNoWindow(const QString &pattern, int timeoutMs = 10000) const;
    // The names of all visible windows, for a failure message.
    QString visibleWindowNames() const;

private:
    QProcess server_;
    QProcess windowManager_;
    QString display_;
};

} // namespace zb40test

#pragma once
// Runs the module simulator (tools/zb40sim) on a pseudo-terminal for a test:
// a private folder holds its link COM<n>, ZB40_PORT_DIR points the test process
// at that folder, and the simulator's log and stored frame are at hand.
//
// A Windows test under Wine runs the Linux simulator (ZB40_SIMULATOR names
// it) and its link goes into the folder that the Wine prefix maps COM1…COM8
// to (ZB40_WINE_COM_DIR): the test's programs open the system's COM<n>, and
// there is no port folder.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zb40test {

class SimulatorRun;

class SimulatorProcess {
public:
    struct Options {
        unsigned port = 1;
        QStringList arguments;  // more zb40sim options: "--silent", "--crlf", ...
        QByteArray frame;       // the frame the module starts with (empty: built-in)
        bool setPortDir = true; // point ZB40_PORT_DIR at the simulator's folder
    };

    SimulatorProcess();
    explicit SimulatorProcess(Options options);
    ~SimulatorProcess(); // stops it
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // Starts zb40sim and waits (at most 5 s) for its ready line.
    bool start(QString *error = nullptr);
    // SIGTERM, then SIGKILL if it has not ended within 3 s.
    void stop();
    bool isRunning() const;
    // Waits until the simulator has ended by itself (after a hang-up option).
    bool waitForExit(int ms);

    unsigned port() const { return options_.port; }
    QString portDir() const;   // empty on Windows
    QString linkPath() const;  // <portDir>/COM<port>; on Windows the port's name, COM<port>
    QString slavePath() const; // the pseudo-terminal's slave device

    // What the module holds now (from its --save file).
    QByteArray heldFrame() const;
    // The simulator's log: lines "rx ...", "tx ...", "event ...".
    QByteArray log() const;
    // All bytes it has received, in order (the log's rx lines, unescaped).
    QByteArray receivedBytes() const;
    int eventCount(const QByteArray &event) const;

    static QString executable();
    static QByteArray builtInFrame();

private:
    QString file(const char *name) const;

    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<SimulatorRun> run_;
    QString slavePath_;
};

// Undoes the simulator's escaping (\\ \r \n \t \0 \xHH).
QByteArray unescapeSimulatorBytes(const QByteArray &text);

} // namespace zb40test

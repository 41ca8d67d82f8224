/*
 * Launches zb40sim with its files in a private temporary folder and answers questions from what it
 * leaves there. start() builds the command line, hands it to startSimulatorRun() and learns the
 * slave device from the ready line. After that, the held frame, received bytes and event counts
 * come from files read afresh at each call, not from the process. The folder outlives the run, so
 * they can still be asked after stop().
 */
#include "SimulatorProcess.h"

#include "SimulatorRun.h"

#include <QDir>
#include <QFile>

namespace zb40test {

SimulatorProcess::SimulatorProcess() : SimulatorProcess(Options{}) {}

SimulatorProcess::SimulatorProcess(Options options)
    : options_(std::move(options)), dir_(QDir::tempPath() + "/zb40-sim-XXXXXX") {}

// The body runs before the members are destroyed, so the simulator is stopped before dir_ removes
// the folder it writes to.
SimulatorProcess::~SimulatorProcess() { stop(); }

QString SimulatorProcess::executable() {
#ifdef ZB40SIM_EXECUTABLE
    return QStringLiteral(ZB40SIM_EXECUTABLE);
#else
    return qEnvironmentVariable("ZB40_SIMULATOR");
#endif
}

QByteArray SimulatorProcess::builtInFrame() {
    QTemporaryDir dir(QDir::tempPath() + "/zb40-sim-XXXXXX");
    const std::unique_ptr<SimulatorRun> run = startSimulatorRun(executable(), {"--print-frame"}, dir.path(), nullptr);
    // A run that cannot start or outlasts 5 s gives an empty frame. The run is declared after dir
    // and so is destroyed before the folder goes.
    if (!run || !run->waitForExit(5000)) return {};
    return run->output();
}

namespace {

// The folder that the simulator's link COM<n> goes into.
QString linkFolder(const QTemporaryDir &own) {
#ifdef _WIN32
    Q_UNUSED(own);
    return qEnvironmentVariable("ZB40_WINE_COM_DIR");
#else
    return own.path();
#endif
}

} // namespace

QString SimulatorProcess::file(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }

#ifdef _WIN32
QString SimulatorProcess::portDir() const { return {}; }

QString SimulatorProcess::linkPath() const { return QStringLiteral("COM%1").arg(options_.port); }
#else
QString SimulatorProcess::portDir() const { return dir_.path(); }

QString SimulatorProcess::linkPath() const { return dir_.filePath(QStringLiteral("COM%1").arg(options_.port)); }
#endif

QString SimulatorProcess::slavePath() const { return slavePath_; }

bool SimulatorProcess::start(QString *error) {
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    if (!dir_.isValid()) return fail("no temporary folder");
    if (executable().isEmpty()) return fail("ZB40_SIMULATOR does not name the Linux zb40sim");
    if (linkFolder(dir_).isEmpty()) return fail("ZB40_WINE_COM_DIR does not name the folder of the Wine COM ports");
    QStringList args{"--dir", simulatorSidePath(linkFolder(dir_)), "--port", QString::number(options_.port),
                     "--log", simulatorSidePath(file("sim.log")), "--save", simulatorSidePath(file("held.frame"))};
    if (!options_.frame.isEmpty()) {
        // The file object lives only in this block: closing it at the end flushes the frame to
        // disk before the simulator is started with its path.
        QFile frame(file("start.frame"));
        if (!frame.open(QIODevice::WriteOnly) || frame.write(options_.frame) != options_.frame.size())
            return fail("cannot write the start frame");
        args << "--frame" << simulatorSidePath(frame.fileName());
    }
    args << options_.arguments;

    QString why;
    run_ = startSimulatorRun(executable(), args, dir_.path(), &why);
    if (!run_) return fail(why);
    const QByteArray ready = run_->firstLine(5000, &why);
    if (ready.isEmpty()) return fail("zb40sim not ready: " + why);
    // Exactly three words are accepted, as in "READY x /dev/pts/5"; the middle one is not looked
    // at and the last becomes slavePath_.
    const QList<QByteArray> words = ready.split(' ');
    if (words.size() != 3 || words[0] != "READY") return fail("unexpected ready line: " + QString::fromLocal8Bit(ready));
    slavePath_ = QString::fromLocal8Bit(words[2]);
#ifdef _WIN32
    if (options_.setPortDir) qunsetenv("ZB40_PORT_DIR"); // the program opens the system's COM<n>
#else
    // Set only once the simulator is ready, so a failed start leaves the environment as it was.
    if (options_.setPortDir) qputenv("ZB40_PORT_DIR", QFile::encodeName(dir_.path()));
#endif
    return true;
}

void SimulatorProcess::stop() {
    if (!run_) return;
    run_->stop();
    run_.reset();
}

bool SimulatorProcess::isRunning() const { return run_ && run_->isRunning(); }

// Without a run, before start() or after stop(), the answer is true at once.
bool SimulatorProcess::waitForExit(int ms) { return !run_ || run_->waitForExit(ms); }

QByteArray SimulatorProcess::heldFrame() const {
    QFile f(file("held.frame"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray SimulatorProcess::log() const {
    QFile f(file("sim.log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray SimulatorProcess::receivedBytes() const {
    QByteArray bytes;
    // Line ends among the received bytes are escaped in the log, so splitting at real ones cuts no
    // entry in two.
    for (const QByteArray &line : log().split('\n'))
        if (line.startsWith("rx ")) bytes += unescapeSimulatorBytes(line.mid(3));
    return bytes;
}

int SimulatorProcess::eventCount(const QByteArray &event) const {
    int n = 0;
    // The whole line must match: "event a b" does not count for the event "a".
    for (const QByteArray &line : log().split('\n'))
        if (line == "event " + event) ++n;
    return n;
}

QByteArray unescapeSimulatorBytes(const QByteArray &text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lone backslash at the very end escapes nothing and is kept as it is.
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case 'x':
            // For "\x2B" i stands on the x, the two digits after it give 43 ('+'), and the step of
            // 2 leaves i on the B for the loop to move past.
            out += static_cast<char>(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            break;
        default: out += e; break; // "\\"
        }
    }
    return out;
}

} // namespace zb40test

#include "SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace zb40test {

SimulatorProcess::SimulatorProcess() : SimulatorProcess(Options{}) {}

SimulatorProcess::SimulatorProcess(Options options)
    : options_(std::move(options)), dir_(QDir::tempPath() + "/zb40-sim-XXXXXX") {}

SimulatorProcess::~SimulatorProcess() { stop(); }

QString SimulatorProcess::executable() { return QStringLiteral(ZB40SIM_EXECUTABLE); }

QByteArray SimulatorProcess::builtInFrame() {
    QProcess p;
    p.start(executable(), {"--print-frame"});
    if (!p.waitForFinished(5000)) return {};
    return p.readAllStandardOutput();
}

QString SimulatorProcess::file(const char *name) const { return dir_.filePath(QString::fromLatin1(name)); }

QString SimulatorProcess::portDir() const { return dir_.path(); }

QString SimulatorProcess::linkPath() const { return dir_.filePath(QStringLiteral("COM%1").arg(options_.port)); }

QString SimulatorProcess::slavePath() const { return slavePath_; }

bool SimulatorProcess::start(QString *error) {
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    if (!dir_.isValid()) return fail("no temporary folder");
    QStringList args{"--dir", dir_.path(), "--port", QString::number(options_.port),
                     "--log", file("sim.log"), "--save", file("held.frame")};
    if (!options_.frame.isEmpty()) {
        QFile frame(file("start.frame"));
        if (!frame.open(QIODevice::WriteOnly) || frame.write(options_.frame) != options_.frame.size())
            return fail("cannot write the start frame");
        args << "--frame" << frame.fileName();
    }
    args << options_.arguments;

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(executable(), args);
    if (!process_->waitForStarted(5000)) return fail("zb40sim did not start: " + process_->errorString());

    QByteArray out;
    const QDeadlineTimer deadline(5000);
    while (!out.contains('\n')) {
        if (deadline.hasExpired() || !process_->waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return fail("zb40sim not ready: " + QString::fromLocal8Bit(process_->readAllStandardError()));
        out += process_->readAllStandardOutput();
    }
    const QList<QByteArray> words = out.left(out.indexOf('\n')).split(' ');
    if (words.size() != 3 || words[0] != "READY") return fail("unexpected ready line: " + QString::fromLocal8Bit(out));
    slavePath_ = QString::fromLocal8Bit(words[2]);
    if (options_.setPortDir) qputenv("ZB40_PORT_DIR", QFile::encodeName(dir_.path()));
    return true;
}

void SimulatorProcess::stop() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    process_.reset();
}

bool SimulatorProcess::isRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

bool SimulatorProcess::waitForExit(int ms) {
    if (!process_ || process_->state() == QProcess::NotRunning) return true;
    return process_->waitForFinished(ms);
}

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
    for (const QByteArray &line : log().split('\n'))
        if (line.startsWith("rx ")) bytes += unescapeSimulatorBytes(line.mid(3));
    return bytes;
}

int SimulatorProcess::eventCount(const QByteArray &event) const {
    int n = 0;
    for (const QByteArray &line : log().split('\n'))
        if (line == "event " + event) ++n;
    return n;
}

QByteArray unescapeSimulatorBytes(const QByteArray &text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
            out += static_cast<char>(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            break;
        default: out += e; break; // "\\"
        }
    }
    return out;
}

} // namespace zb40test

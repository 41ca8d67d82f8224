/*
 * Runs the simulator as a QProcess child and gathers its standard output in out_. firstLine() and
 * output() both drain the process into that one buffer, so whatever arrives along with the first
 * line is still part of output() later.
 */
#include "SimulatorRun.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace zb40test {

namespace {

class ChildRun final : public SimulatorRun {
public:
    explicit ChildRun(std::unique_ptr<QProcess> process) : process_(std::move(process)) {}
    ~ChildRun() override { stop(); }

    QByteArray firstLine(int ms, QString *why) override {
        const QDeadlineTimer deadline(ms);
        while (!out_.contains('\n')) {
            // Each wait gets only the time that remains, so a line arriving in pieces shares one
            // limit of ms. The wait also fails when the process ends.
            if (deadline.hasExpired() || !process_->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                if (why) *why = "no line from zb40sim: " + QString::fromLocal8Bit(process_->readAllStandardError());
                return {};
            }
            out_ += process_->readAllStandardOutput();
        }
        return out_.left(out_.indexOf('\n'));
    }
    QByteArray output() override { return out_ += process_->readAllStandardOutput(); }
    bool isRunning() override { return process_->state() != QProcess::NotRunning; }
    // The state is asked first because waitForFinished() returns false for a process that has
    // already finished.
    bool waitForExit(int ms) override { return !isRunning() || process_->waitForFinished(ms); }
    void stop() override {
        if (!isRunning()) return;
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }

private:
    std::unique_ptr<QProcess> process_;
    QByteArray out_;
};

} // namespace

std::unique_ptr<SimulatorRun> startSimulatorRun(const QString &program, const QStringList &arguments,
                                                const QString &, QString *error) {
    auto process = std::make_unique<QProcess>();
    // Standard error stays apart, so that messages cannot mix with the ready line or a printed
    // frame, and firstLine() can quote them.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(program, arguments);
    if (!process->waitForStarted(5000)) {
        if (error) *error = "zb40sim did not start: " + process->errorString();
        return nullptr;
    }
    return std::make_unique<ChildRun>(std::move(process));
}

QString simulatorSidePath(const QString &path) { return path; }

} // namespace zb40test

// The module commands: "Odczytaj" (Button34Click) shows the module's settings
// in the window, "Programuj" (Button1Click) writes the window's settings into
// the module. Both disable the window while they run and enable it again on
// every path (the error handler does so when an error ends them).
#include "app/TForm1.h"

#include "app/ErrorHandler.h"
#include "app/ModuleCommandTexts.h"
#include "app/ProgrammingBackup.h"
#include "core/ConversionError.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"
#include "link/EVaCommError.h"
#include "link/TransactionOutcomes.h"
#include "link/TVaComm.h"

#include <QMetaObject>

#include <optional>
#include <string>

namespace zb40 {

namespace {

QString fromUtf8(const std::string &s) { return QString::fromStdString(s); }

// What a command makes of a read. The commands tell a module's answer by its
// first four characters, so an accepted frame that begins like a refusal
// ("ZLYP", "XXXX") counts as one.
enum class ReadSeen { Settings, WrongPin, NoAnswer, Other };

ReadSeen seen(const ReadOutcome &read) {
    if (read.result == ReadOutcome::WrongPin) return ReadSeen::WrongPin;
    if (read.result == ReadOutcome::NoAnswer) return ReadSeen::NoAnswer;
    const QByteArray tag = read.frame.left(4);
    if (tag == QByteArray(frame::kDataTag.data(), qsizetype(frame::kDataTag.size()))) return ReadSeen::Settings;
    if (tag == "ZLYP") return ReadSeen::WrongPin;
    if (tag == "XXXX") return ReadSeen::NoAnswer;
    return ReadSeen::Other;
}

// The settings a frame holds, or nothing when one of its fields has no meaning.
std::optional<FrameReading> decoded(const std::string &frame) {
    try {
        return decodeFrame(frame);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

// A line lost after the command's last port operation, reported as the
// command's own error.
void raisePendingLineError(TVaComm &comm) {
    if (auto error = comm.takePendingError()) throw *error;
}

} // namespace

template <class Body>
void TForm1::runModuleCommand(Body &&body) {
    // What status panel 0 says when a port error ends the command half-way;
    // the command moves it on as it goes.
    QString unfinished = text::kNoCommunication;
    commandRunning_ = true;
    try {
        body(unfinished);
    } catch (const EVaCommError &) {
        commandRunning_ = false;
        // The port's message first (the window is enabled again with it), then
        // the command's own end: no stale progress text, no part-filled bar.
        handleError(std::current_exception());
        setStatusText(0, unfinished);
        setProgress(0);
        return;
    } catch (...) {
        commandRunning_ = false;
        // Another error ended the command while a lost line waits to be told.
        if (VaComm1->hasPendingError()) {
            QMetaObject::invokeMethod(
                this, [this] { runGuarded([this] { raisePendingLineError(*VaComm1); }); }, Qt::QueuedConnection);
        }
        throw;
    }
    commandRunning_ = false;
    raisePendingLineError(*VaComm1);
}

void TForm1::Button34Click() {
    runModuleCommand([this](QString &) {
        setEnabled(false);
        setStatusText(2, QString());
        setStatusText(3, QString());
        const ReadOutcome read = OdczytProcka();
        Delay(10000);

        // The state of an accepted frame; a refused read shows none.
        if (read.result == ReadOutcome::Frame) {
            const std::string state = stateStatusText(read.state.toStdString());
            if (!state.empty()) setStatusText(2, fromUtf8(state));
        }

        switch (seen(read)) {
        case ReadSeen::Settings:
            // The whole frame is decoded before any control changes.
            if (const auto reading = decoded(read.frame.toStdString())) {
                applyFrameReading(*reading);
                setStatusText(0, text::kSettingsRead);
            } else {
                setStatusText(0, text::kDamagedData);
            }
            break;
        case ReadSeen::WrongPin: setStatusText(0, text::kWrongPin); break;
        case ReadSeen::NoAnswer: setStatusText(0, text::kNoCommunication); break;
        case ReadSeen::Other: break;
        }
        setEnabled(true);
    });
}

void TForm1::applyFrameReading(const FrameReading &reading) {
    ModuleSettings s = reading.settings;
    s.RadioPLUS = reading.network == Network::Plus;
    s.RadioIDEA = reading.network == Network::Idea;
    s.RadioERA = reading.network == Network::Era;
    applySettings(s, SettingsScope::ModuleFrame);
    setStatusText(3, fromUtf8(versionStatusText(reading)));
}

std::optional<std::string> TForm1::frameToProgram(const std::string &frameRead) const {
    try {
        return encodeFrame(frameRead, settings());
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

void TForm1::Button1Click() {
    runModuleCommand([this](QString &unfinished) {
        setEnabled(false);
        setStatusText(2, QString());
        setStatusText(3, QStringLiteral(" "));
        VaComm1->TakeReceived(); // whatever came before is no answer of this command
        const ReadOutcome read = OdczytProcka();

        switch (seen(read)) {
        case ReadSeen::WrongPin: setStatusText(0, text::kWrongPin); break;
        case ReadSeen::NoAnswer: setStatusText(0, text::kNoAnswer); break;
        case ReadSeen::Settings: {
            const std::string frameRead = read.frame.toStdString();
            if (!decoded(frameRead)) {
                setStatusText(0, text::kDamagedData);
            } else if (const auto edited = frameToProgram(frameRead)) {
                backUpBeforeProgramming(this, read.frame, VaComm1->DeviceName());
                setStatusText(0, text::kProgramming);
                unfinished = text::kWriteFailed; // the module may hold part of the write
                ZapisProcka(QByteArray::fromStdString(*edited));
            } else {
                setStatusText(0, text::kCannotProgram);
            }
            break;
        }
        case ReadSeen::Other: break;
        }
        setEnabled(true);
    });
}

} // namespace zb40

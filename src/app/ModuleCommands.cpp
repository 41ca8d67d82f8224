// The module commands: "Odczytaj" (Button34Click) shows the module's settings
// in the window, "Programuj" (Button1Click) writes the window's settings into
// the module. Both disable the window while they run and enable it again on
// every path (the error handler does so when an error ends them).
#include "app/TForm1.h"

#include "app/ErrorHandler.h"
#include "frame/ConversionError.h"
#include "frame/FrameLayout.h"
#include "frame/ParameterFrame.h"
#include "link/EVaCommError.h"
#include "link/FrameTransactions.h"
#include "link/TVaComm.h"

#include <QMetaObject>

#include <optional>
#include <string>

namespace zb40 {

namespace {

const QString kSettingsRead = QStringLiteral("Ustawienia odczytane");
const QString kWrongPin = QStringLiteral("Błędny kod PIN... popraw i spróbuj ponownie !");
const QString kNoCommunication = QStringLiteral("Brak komunikacji ! Sprawdź podłączenie i spróbuj jeszcze raz");
const QString kNoAnswer = QStringLiteral("Brak odpowiedzi ! Spróbuj jeszcze raz !");
const QString kProgramming = QStringLiteral("Programowanie... proszę czekać !!!");
// A frame that does not decode is shown nowhere and written back nowhere, and a
// window that cannot be encoded is not sent: a half-applied read or a
// half-edited frame would put a mixture of old and new settings into the next
// write, and a frame damaged on its way would carry the damage back into the
// module in the positions that the window does not edit.
const QString kDamagedData = QStringLiteral("Błędne dane z modułu ! Spróbuj jeszcze raz");
const QString kCannotProgram = QStringLiteral("Nie można zaprogramować: popraw ustawienia i spróbuj ponownie !");

QString fromUtf8(const std::string &s) { return QString::fromStdString(s); }

// What the read transaction handed back, told apart by its first four characters.
bool isFrame(const QByteArray &answer) {
    return answer.startsWith(QByteArray(frame::kDataTag.data(), qsizetype(frame::kDataTag.size())));
}
bool isWrongPin(const QByteArray &answer) { return answer.startsWith(wrongPinResult().left(4)); }
bool isNoAnswer(const QByteArray &answer) { return answer.startsWith(noFrameResult().left(4)); }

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
    QString unfinished = kNoCommunication;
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
        const QByteArray answer = OdczytProcka();
        Delay(10000);

        const std::string state = stateStatusText(answerState(answer.toStdString()));
        if (!state.empty()) setStatusText(2, fromUtf8(state));

        if (isFrame(answer)) {
            // The whole frame is decoded before any control changes.
            if (const auto reading = decoded(answer.toStdString())) {
                applyFrameReading(*reading);
                setStatusText(0, kSettingsRead);
            } else {
                setStatusText(0, kDamagedData);
            }
        } else if (isWrongPin(answer)) {
            setStatusText(0, kWrongPin);
        } else if (isNoAnswer(answer)) {
            setStatusText(0, kNoCommunication);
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
        const QByteArray answer = OdczytProcka();

        if (isWrongPin(answer)) {
            setStatusText(0, kWrongPin);
        } else if (isNoAnswer(answer)) {
            setStatusText(0, kNoAnswer);
        } else if (isFrame(answer)) {
            const std::string frameRead = answer.toStdString();
            if (!decoded(frameRead)) {
                setStatusText(0, kDamagedData);
            } else if (const auto edited = frameToProgram(frameRead)) {
                setStatusText(0, kProgramming);
                unfinished = writeFailedText(); // the module may hold part of the write
                ZapisProcka(QByteArray::fromStdString(*edited));
            } else {
                setStatusText(0, kCannotProgram);
            }
        }
        setEnabled(true);
    });
}

} // namespace zb40

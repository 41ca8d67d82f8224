// The module commands: "Odczytaj" (Button34Click) shows the module's settings
// in the window, "Programuj" (Button1Click) writes the window's settings into
// the module, and a history entry's "Przywróć stan sprzed zapisu"
// (restoreFromHistory) gives the module back its memory from before that
// write. Each disables the window while it runs and enables it again on every
// path (the error handler does so when an error ends it). Every write leaves
// an entry in the programming history.
#include "app/TForm1.h"

#include "app/ErrorHandler.h"
#include "app/MessageBoxes.h"
#include "app/ModuleCommandTexts.h"
#include "app/WriteHistory.h"
#include "app/fields/MaskedEdit.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "core/MessageText.h"
#include "core/ParameterFrame.h"
#include "core/RestoreRule.h"
#include "files/ProgrammingHistory.h"
#include "link/EVaCommError.h"
#include "link/TransactionOutcomes.h"
#include "link/TVaComm.h"

#include <QMetaObject>

#include <optional>
#include <string>
#include <utility>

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

// "2026-12-16 10:15:02 (COM3)"
QString entryName(const HistoryEntry &entry) {
    return QStringLiteral("%1 (%2)").arg(entry.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), entry.port);
}

QString refusal(const HistoryEntry &entry, const QString &why) {
    return QStringLiteral("Stanu sprzed programowania z %1 nie można przywrócić: %2.\nDo modułu nic nie wysłano.")
        .arg(entryName(entry), QString::fromStdString(continuingAfterColon(why.toStdString())));
}

// The module PIN that `frame` holds: the PIN of the read-back once it is written.
QString modulePinOf(const QByteArray &frame) {
    return QString::fromStdString(utf8FromCp1250(
        frame.mid(qsizetype(frame::kModulePin.offset()), qsizetype(frame::kModulePin.width)).toStdString()));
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
    afterWrite_ = AfterWrite::Nothing;
    try {
        body(unfinished);
    } catch (const EVaCommError &) {
        commandRunning_ = false;
        // The port's message first (the window is enabled again with it), then
        // the command's own end: no stale progress text, no part-filled bar.
        handleError(std::current_exception());
        setStatusText(0, unfinished);
        setProgress(0);
        tellAfterWrite();
        return;
    } catch (...) {
        commandRunning_ = false;
        afterWrite_ = AfterWrite::Nothing;
        // Another error ended the command while a lost line waits to be told.
        if (VaComm1->hasPendingError()) {
            QMetaObject::invokeMethod(
                this, [this] { runGuarded([this] { raisePendingLineError(*VaComm1); }); }, Qt::QueuedConnection);
        }
        throw;
    }
    commandRunning_ = false;
    if (afterWrite_ != AfterWrite::Nothing) {
        // A line lost after the write is told first, as the command's own error.
        if (auto error = VaComm1->takePendingError()) handleError(std::make_exception_ptr(*error));
        tellAfterWrite();
        return;
    }
    raisePendingLineError(*VaComm1);
}

void TForm1::writeRecorded(const QByteArray &before, const QByteArray &frame, const QString &readBackPin,
                           bool clearsPinChange, QString &unfinished) {
    WindowWriteRecord record(this, historyFailureShown_, before, frame, VaComm1->DeviceName());
    const AfterWrite mayHaveChanged =
        record.holdsStateBefore() ? AfterWrite::StateBeforeInHistory : AfterWrite::StateBeforeNotKept;
    setStatusText(0, text::kProgramming);
    unfinished = text::kWriteFailed; // the module may hold part of the write
    WriteOutcome outcome;
    try {
        outcome = ZapisProcka(frame, readBackPin, clearsPinChange);
    } catch (const EVaCommError &) {
        record.finish({WriteEnd::LineLost});
        afterWrite_ = mayHaveChanged;
        throw;
    }
    const WriteEnd end = writeEndOf(outcome);
    record.finish(end);
    if (mayHaveChangedModule(end)) afterWrite_ = mayHaveChanged;
}

void TForm1::tellAfterWrite() {
    const AfterWrite what = std::exchange(afterWrite_, AfterWrite::Nothing);
    if (what == AfterWrite::Nothing) return;
    showPlainBox(this, what == AfterWrite::StateBeforeInHistory ? text::kStateBeforeInHistory
                                                                : text::kStateBeforeNotKept);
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
            } else {
                std::string edited;
                try {
                    edited = encodeFrame(frameRead, settings());
                } catch (const ConversionError &e) {
                    setStatusText(0, text::cannotProgram(e));
                    break;
                }
                writeRecorded(read.frame, QByteArray::fromStdString(edited), OldPIN->value(), true, unfinished);
            }
            break;
        }
        case ReadSeen::Other: break;
        }
        setEnabled(true);
    });
}

void TForm1::restoreFromHistory(const HistoryEntry &entry, QWidget *asker) {
    // The entry's frame must be a whole frame of a ZB40 module before the
    // installer is asked anything.
    QByteArray saved;
    try {
        saved = frameBefore(entry);
    } catch (const HistoryError &e) {
        showPlainBox(asker, refusal(entry, e.message()), QMessageBox::Warning);
        return;
    }
    if (const auto problem = savedFrameProblem(saved.toStdString())) {
        showPlainBox(asker, refusal(entry, QStringLiteral("zapisany stan modułu %1").arg(QString::fromStdString(*problem))),
                     QMessageBox::Warning);
        return;
    }
    if (!askYesNo(asker, QStringLiteral("Moduł na porcie %1 zostanie zaprogramowany stanem sprzed programowania z %2.\n\n"
                                        "Przywrócić ten stan?")
                             .arg(VaComm1->DeviceName(), entryName(entry))))
        return;

    runModuleCommand([&](QString &unfinished) {
        setEnabled(false);
        setStatusText(2, QString());
        setStatusText(3, QStringLiteral(" "));
        VaComm1->TakeReceived(); // whatever came before is no answer of this command
        // The module's memory as it is, whether or not it decodes: a broken
        // write may have left anything in it.
        const ReadOutcome read = OdczytProcka();
        switch (read.result) {
        case ReadOutcome::WrongPin: setStatusText(0, text::kWrongPin); break;
        case ReadOutcome::NoAnswer: setStatusText(0, text::kNoAnswer); break;
        case ReadOutcome::Frame:
            if (!holdsUnsentPositionsOf(read.frame.toStdString(), saved.toStdString())) {
                setStatusText(0, text::kNothingWritten);
                showPlainBox(this, refusal(entry, QStringLiteral("wpis nie pochodzi z tego modułu: części jego "
                                                                 "pamięci, których programowanie nie zmienia, są "
                                                                 "inne niż we wpisie")),
                             QMessageBox::Warning);
            } else if (read.frame == saved) {
                setStatusText(0, text::kNothingWritten);
                showPlainBox(this, QStringLiteral("Moduł ma już stan sprzed programowania z %1; nie trzeba go programować.")
                                       .arg(entryName(entry)));
            } else {
                writeRecorded(read.frame, saved, modulePinOf(saved), false, unfinished);
            }
            break;
        }
        setEnabled(true);
    });
}

} // namespace zb40

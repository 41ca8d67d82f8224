// The module commands: "Odczytaj" (Button34Click) shows the module's settings
// in the window, "Programuj" (Button1Click) writes the window's settings into
// the module, and a history entry's "Przywróć stan sprzed programowania"
// (restoreFromHistory) gives the module back its memory from before that
// write. Each disables the window while it runs and enables it again on every
// path (the error handler does so when an error ends it). Every write leaves
// an entry in the programming history.
#include "app/TForm1.h"

#include "app/ErrorHandler.h"
#include "app/HistoryDialog.h"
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
#include "files/HistoryModel.h"
#include "files/ProgrammingHistory.h"
#include "files/ShownPath.h"
#include "link/EVaCommError.h"
#include "link/TransactionOutcomes.h"
#include "link/TVaComm.h"

#include <QMetaObject>
#include <QScopeGuard>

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
QString entryName(const HistoryEntry &entry) { return HistoryModel::entryName(entry); }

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
    const auto ended = qScopeGuard([this] { sessionEndAllowed(); });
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

bool TForm1::writeRecorded(const QByteArray &before, const QByteArray &frame, const QString &readBackPin,
                           bool clearsPinChange, QString &unfinished) {
    WindowWriteRecord record(this, historyFailureShown_, before, frame, VaComm1->DeviceName(), restores_);
    if (!record.holdsStateBefore() &&
        !askYesNo(this, text::programWithoutHistoryQuestion(record.beginFailure()))) {
        setStatusText(0, text::kNothingWritten);
        return false;
    }
    runningWrite_ = RunningWrite{&record};
    const auto written = qScopeGuard([this] { runningWrite_ = RunningWrite{}; });
    lastWriteStem_ = record.stem();
    lastWriteEnd_ = {WriteEnd::LineLost}; // until the write ends otherwise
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
    lastWriteEnd_ = end;
    record.finish(end);
    if (mayHaveChangedModule(end)) afterWrite_ = mayHaveChanged;
    return true;
}

void TForm1::tellAfterWrite() {
    const AfterWrite what = std::exchange(afterWrite_, AfterWrite::Nothing);
    if (what == AfterWrite::Nothing || sessionEnded_) return; // nobody is there to read it
    if (what == AfterWrite::StateBeforeNotKept) {
        showPlainBox(this, text::kStateBeforeNotKept);
        return;
    }
    // The box offers the history opened on this write's entry; a restore run
    // from the history's dialog shows its own entry there already.
    const bool inHistory = historyDialog_ && historyDialog_->isVisible();
    if (inHistory || lastWriteStem_.isEmpty()) {
        showPlainBox(this, text::kStateBeforeInHistory);
        return;
    }
    const QString stem = lastWriteStem_;
    if (showPlainBoxOffering(this, text::kStateBeforeInHistory, QStringLiteral("&Historia…"))) openHistory(stem);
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
    settingsOrigin_ = {SettingsOrigin::Module, {}, reading.settings};
    shownModuleVersion_ = reading.version;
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
                if (!confirmProgramming(decoded(frameRead)->settings, frameRead, edited)) {
                    setStatusText(0, text::kNothingWritten);
                    break;
                }
                if (!writeRecorded(read.frame, QByteArray::fromStdString(edited), OldPIN->value(), true, unfinished))
                    break;
                // A module that holds the window's settings is the window's
                // module: programming it again asks nothing.
                if (lastWriteEnd_.kind == WriteEnd::Verified)
                    if (const auto written = decoded(edited))
                        settingsOrigin_ = {SettingsOrigin::Module, {}, written->settings};
            }
            break;
        }
        case ReadSeen::Other: break;
        }
        setEnabled(true);
    });
}

bool TForm1::confirmProgramming(const ModuleSettings &module, const std::string &frameRead, const std::string &edited) {
    // Settings read from this very module (the same site numbers) are its own,
    // whatever the installer edited since.
    const bool readHere =
        settingsOrigin_.kind == SettingsOrigin::Module && sameSiteNumbers(settingsOrigin_.module, module);
    const ModuleSettings shown = settings();
    const auto changes = readHere ? std::vector<SiteNumberChange>{} : otherSiteNumbers(module, shown);
    if (!changes.empty()) {
        QString origin;
        switch (settingsOrigin_.kind) {
        case SettingsOrigin::DesignDefaults: origin = text::kFromDesignDefaults; break;
        case SettingsOrigin::DefaultFile: origin = text::kFromDefaultFile; break;
        case SettingsOrigin::File: origin = text::fromSettingsFile(shownPath(settingsOrigin_.file)); break;
        case SettingsOrigin::History: origin = text::kFromHistory; break;
        case SettingsOrigin::Module: origin = text::kFromOtherModule; break;
        }
        // What the write would change, as the history lists an entry's changes.
        const QStringList changed =
            HistoryModel::changesMade(QByteArray::fromStdString(frameRead), QByteArray::fromStdString(edited));
        if (!askYesNo(this, text::otherSiteQuestion(VaComm1->DeviceName(), changes, origin, changed),
                      changed.size() > text::kListedChanges ? changed.join(QLatin1Char('\n')) : QString()))
            return false;
    }
    if (shown.CheckBox1 && !askYesNo(this, text::pinChangeQuestion(OperPIN->value(), NewPIN->value()))) return false;
    return true;
}

TForm1::RestoreResult TForm1::restoreFromHistory(const HistoryEntry &entry, QWidget *asker) {
    RestoreResult result;
    // The entry's frame must be a whole frame of a ZB40 module before the
    // installer is asked anything.
    QByteArray saved;
    try {
        saved = frameBefore(entry);
    } catch (const HistoryError &e) {
        showPlainBox(asker, refusal(entry, e.message()), QMessageBox::Warning);
        return result;
    }
    if (const auto problem = savedFrameProblem(saved.toStdString())) {
        showPlainBox(asker, refusal(entry, QStringLiteral("zapisany stan modułu jest uszkodzony: %1").arg(QString::fromStdString(*problem))),
                     QMessageBox::Warning);
        return result;
    }
    // The frame the entry wrote, when it has a whole one: a module that a
    // broken write left part-way holds some of it.
    QByteArray written;
    try {
        if (!entry.writtenPath.isEmpty()) written = frameWritten(entry);
    } catch (const HistoryError &) {
        written.clear(); // judged by the state before alone
    }
    const QStringList phones = HistoryModel::listedPhones(
        written.isEmpty() ? std::optional<QByteArray>() : std::optional<QByteArray>(written), std::optional(saved));
    const QString port = VaComm1->DeviceName();
    QString question = QStringLiteral("Moduł na porcie %1 zostanie zaprogramowany stanem sprzed programowania z %2.\n\n")
                           .arg(port, entryName(entry));
    question += QStringLiteral("Wpis: Tel. klienta %1, Główny tel. progr. %2.\n\n")
                    .arg(phones.value(0).isEmpty() ? QStringLiteral("(nieczytelny)") : phones.value(0),
                         phones.value(1).isEmpty() ? QStringLiteral("(nieczytelny)") : phones.value(1));
    if (entry.port != port)
        question += QStringLiteral("Uwaga: ten wpis pochodzi z portu %1, a nie z otwartego portu %2.\n\n")
                        .arg(entry.port, port);
    question += QStringLiteral("Przywrócić ten stan?");
    if (!askYesNo(asker, question)) {
        result.kind = RestoreResult::Declined;
        return result;
    }

    lastWriteStem_.clear();
    restores_ = entry.stem;
    const auto noLongerRestoring = qScopeGuard([this] { restores_.clear(); });
    result.kind = RestoreResult::NothingWritten;
    result.why = QStringLiteral("modułu nie udało się odczytać.");
    bool verified = false;
    runModuleCommand([&](QString &unfinished) {
        setEnabled(false);
        setStatusText(2, QString());
        setStatusText(3, QStringLiteral(" "));
        VaComm1->TakeReceived(); // whatever came before is no answer of this command
        // The module's memory as it is, whether or not it decodes: a broken
        // write may have left anything in it.
        const ReadOutcome read = OdczytProcka();
        switch (read.result) {
        case ReadOutcome::WrongPin:
            setStatusText(0, text::kWrongPin);
            result.why = QStringLiteral("moduł odrzucił PIN.");
            break;
        case ReadOutcome::NoAnswer:
            setStatusText(0, text::kNoAnswer);
            result.why = QStringLiteral("moduł nie odpowiada.");
            break;
        case ReadOutcome::Frame: {
            const std::string current = read.frame.toStdString();
            if (!holdsUnsentPositionsOf(current, saved.toStdString())) {
                setStatusText(0, text::kNothingWritten);
                result.why = QStringLiteral("wpis nie pochodzi z tego modułu.");
                showPlainBox(this, refusal(entry, QStringLiteral("wpis nie pochodzi z tego modułu: części jego "
                                                                 "pamięci, których programowanie nie zmienia, są "
                                                                 "inne niż we wpisie")),
                             QMessageBox::Warning);
                break;
            }
            if (read.frame == saved) {
                setStatusText(0, text::kNothingWritten);
                result.kind = RestoreResult::AlreadyHeld;
                showPlainBox(this, QStringLiteral("Moduł ma już stan sprzed programowania z %1; nie trzeba go programować.")
                                       .arg(entryName(entry)));
                break;
            }
            const auto differences =
                siteNumberDifferences(current, saved.toStdString(), written.toStdString());
            if (!differences.empty()) {
                QString lines;
                for (const SiteNumberDifference &d : differences)
                    lines += QString::fromStdString(describeDifference(d)) + QLatin1Char('\n');
                const QString again =
                    QStringLiteral("Moduł na porcie %1 ma inne numery niż wpis z %2:\n%3\n"
                                   "Może to być moduł innego obiektu. Zaprogramować go mimo to stanem sprzed "
                                   "programowania z %2?")
                        .arg(port, entryName(entry), lines);
                if (!askYesNo(asker, again)) {
                    setStatusText(0, text::kNothingWritten);
                    result.why = QStringLiteral("numery w module są inne niż we wpisie.");
                    break;
                }
            }
            if (!writeRecorded(read.frame, saved, modulePinOf(saved), false, unfinished)) {
                result.why = QStringLiteral("stanu modułu sprzed przywrócenia nie da się zapisać w historii programowania.");
                break;
            }
            result.kind = RestoreResult::Written;
            if (lastWriteEnd_.kind == WriteEnd::Verified) {
                verified = true;
                // The window shows what the module now holds, as after "Odczytaj".
                if (const auto reading = decoded(saved.toStdString())) applyFrameReading(*reading);
                setStatusText(0, QStringLiteral("Przywrócono stan sprzed programowania z %1").arg(entryName(entry)));
            }
            break;
        }
        }
        setEnabled(true);
    });
    if (result.kind == RestoreResult::Written) {
        result.end = verified ? WriteEnd{WriteEnd::Verified} : lastWriteEnd_;
        result.entryStem = lastWriteStem_;
    }
    return result;
}

} // namespace zb40

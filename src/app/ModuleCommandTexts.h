#pragma once
// The texts that "Odczytaj", "Programuj" and their frame transactions show in
// the status bar and in message boxes.
#include "core/ConversionError.h"
#include "core/ParameterFrame.h"
#include "core/RestoreRule.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace zb40 {

namespace text {

// Status panel 0 while a frame is read; one "." is added per attempt without answer.
inline const QString kWaitingForModule = QStringLiteral("Oczekiwanie na odpowiedź z modułu.");
inline const QString kVerifying = QStringLiteral("Weryfikacja...");

// Status panel 0 after "Odczytaj" and "Programuj".
inline const QString kSettingsRead = QStringLiteral("Ustawienia odczytane");
inline const QString kWrongPin = QStringLiteral("Błędny kod PIN... popraw i spróbuj ponownie !");
inline const QString kNoCommunication = QStringLiteral("Brak komunikacji ! Sprawdź podłączenie i spróbuj jeszcze raz");
inline const QString kNoAnswer = QStringLiteral("Brak odpowiedzi ! Spróbuj jeszcze raz !");
inline const QString kProgramming = QStringLiteral("Programowanie... proszę czekać !!!");
// A frame that does not decode is shown nowhere and written back nowhere, and a
// window that cannot be encoded is not sent: a half-applied read or a
// half-edited frame would put a mixture of old and new settings into the next
// write, and a frame damaged on its way would carry the damage back into the
// module in the positions that the window does not edit.
inline const QString kDamagedData = QStringLiteral("Błędne dane z modułu ! Spróbuj jeszcze raz");

// The outcome of a frame write.
inline const QString kNoReadyAnswer = QStringLiteral("Brak odpowiedzi z modułu... sprawdź podłączenie!");
inline const QString kUnexpectedError = QStringLiteral("Wystąpił nieoczekiwany błąd !!!");
inline const QString kWriteBroken = QStringLiteral("Połączenie z nadajnikiem zostało przerwane w trakcie programowania !!!");
inline const QString kWriteFailed = QStringLiteral("Wystąpił błąd podczas programowania !");
inline const QString kWriteDone = QStringLiteral("Programowanie zakończone !");

// The second box after a write that may have changed the module (no
// acknowledgement, read-back differs, line lost): where the state before the
// write is, and what the module needs before the next command.
inline const QString kWaitBeforeNextCommand = QStringLiteral(
    "Moduł może jeszcze czekać na dalszą część programowania i uznać następne znaki za jej ciąg dalszy. "
    "Przed następnym poleceniem odczekaj kilka sekund albo wyłącz i włącz moduł.");
inline const QString kStateBeforeInHistory =
    QStringLiteral("Stan modułu sprzed tego programowania jest w historii programowania. Przywrócisz go "
                   "w oknie „Historia…” przyciskiem „Przywróć stan sprzed programowania”.\n\n") +
    kWaitBeforeNextCommand;
inline const QString kStateBeforeNotKept =
    QStringLiteral("Stanu modułu sprzed tego programowania nie udało się zapisać w historii programowania.\n\n") +
    kWaitBeforeNextCommand;

// A restore from the history that sends nothing.
inline const QString kNothingWritten = QStringLiteral("Modułu nie zaprogramowano");

// The question before programming a module that holds another site's numbers
// (`changes`, module's and window's) with settings that did not come from a
// read of it: the port, where the window's settings came from (`origin`,
// "z pliku default.dan (…)"), the first `kListedChanges` lines of what the
// write would change (`changed`; the rest counted) and the way to change only
// some settings. "Nie" sends nothing more.
inline constexpr int kListedChanges = 12;
QString otherSiteQuestion(const QString &port, const std::vector<SiteNumberChange> &changes, const QString &origin,
                          const QStringList &changed);
// Where the window's settings came from, as otherSiteQuestion says it.
inline const QString kFromDesignDefaults = QStringLiteral("z ustawień domyślnych programu");
inline const QString kFromDefaultFile =
    QStringLiteral("z pliku default.dan (ustawienia z ostatniego zamknięcia programu)");
inline const QString kFromHistory = QStringLiteral("z historii programowania");
inline const QString kFromOtherModule = QStringLiteral("z odczytu modułu o innych numerach");
QString fromSettingsFile(const QString &fileName);

// The question before a write that requests a PIN change: what the module does
// with it at its next start, what a wrong "PIN 2" does, which PIN reads the
// module until then. `simPin` and `targetPin` are the two PINs requested.
QString pinChangeQuestion(const QString &simPin, const QString &targetPin);

// The question when the state before the write cannot be kept in the history
// (`failure` says why), asked before anything is sent.
QString programWithoutHistoryQuestion(const QString &failure);

// The line under the notice of a settings file that ends before the whole
// record: how many of its bytes were read, and what to do.
QString shortFileLine(long long bytesRead);

// The line under a serial port's error: where to look.
inline const QString kPortHelp =
    QStringLiteral("Sprawdź kabel modułu; porty i ich urządzenia pokazuje zb40ctl ports.");

// Status panel 0 when the window's settings cannot be put into the module's
// memory: "Nie można zaprogramować: wybierz wartość w polu „Okres testu”".
QString cannotProgram(const ConversionError &e);

} // namespace text

// Status-bar text of a module state: "  INIT" for "AA" and "55", "  Z_PIN" for
// "03", empty (nothing to show) for any other state.
std::string stateStatusText(std::string_view state);

// Status-bar suffix of a network: "  -  PLUS GSM", "  -  GSM IDEA",
// "  -  ERA GSM", empty for Network::None.
std::string networkStatusText(Network network);

// The whole version panel text after a read: "Wersja: " + version + network
// suffix; empty when the frame selects no network.
std::string versionStatusText(const FrameReading &reading);

} // namespace zb40

#pragma once
// The texts that "Odczytaj", "Programuj" and their frame transactions show in
// the status bar and in message boxes.
#include "core/ParameterFrame.h"

#include <QString>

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
inline const QString kCannotProgram = QStringLiteral("Nie można zaprogramować: popraw ustawienia i spróbuj ponownie !");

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
    "Przed następnym poleceniem odczekaj kilka sekund albo wyłącz i włącz moduł: moduł może jeszcze czekać na "
    "dalszą część zapisu i wziąć następne znaki za dane.");
inline const QString kStateBeforeInHistory =
    QStringLiteral("Stan modułu sprzed tego programowania jest w historii programowania: przywrócisz go w oknie "
                   "„Historia…” przyciskiem „Przywróć stan sprzed zapisu”.\n\n") +
    kWaitBeforeNextCommand;
inline const QString kStateBeforeNotKept =
    QStringLiteral("Stanu modułu sprzed tego zapisu nie udało się zapisać w historii programowania.\n\n") +
    kWaitBeforeNextCommand;

// A restore from the history that sends nothing.
inline const QString kNothingWritten = QStringLiteral("Nic nie zapisano do modułu");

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

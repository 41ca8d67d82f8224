/*
 * Composes the command texts that depend on values: the questions asked before a write, the notice
 * of a short settings file, and the status bar's texts for a refused encoding, a module state, a
 * network and a version. Nothing is shown from here; the callers pass the results to a box or a
 * status panel. The status texts of state, network and version are empty when there is nothing to
 * show.
 */
#include "app/ModuleCommandTexts.h"

#include "core/FrameLayout.h"
#include "core/PolishPlural.h"
#include "core/SettingsRecord.h"
#include "core/SettingsToFix.h"

namespace zb40 {

// The exception itself carries which setting is at fault, and settingToFix words it. Button1Click
// shows this when encodeFrame throws, before any write begins.
QString text::cannotProgram(const ConversionError &e) {
    return QStringLiteral("Nie można zaprogramować: ") + QString::fromStdString(settingToFix(e));
}

QString text::otherSiteQuestion(const QString &port, const std::vector<SiteNumberChange> &changes,
                                const QString &origin, const QStringList &changed) {
    // Each part has its placeholders filled before it is appended, so a percent sign in a number
    // or a change line is not taken for a placeholder of the text around it.
    QString question = QStringLiteral("Moduł na porcie %1 ma inne numery niż ustawienia w oknie:\n").arg(port);
    for (const SiteNumberChange &c : changes)
        question += QString::fromStdString(describeChange(c, "w oknie")) + QLatin1Char('\n');
    question += QStringLiteral("\nUstawienia w oknie pochodzą %1, nie z odczytu tego modułu. "
                               "Może to być moduł innego obiektu.\n\nProgramowanie zmieni w module:\n")
                    .arg(origin);
    // With 15 changes, 12 are listed and the next line counts the other 3; with exactly 12 there
    // is no counting line. The caller fills the box's details under the same condition, so the
    // text may promise the full list there.
    for (qsizetype i = 0; i < changed.size() && i < kListedChanges; ++i) question += changed.at(i) + QLatin1Char('\n');
    if (changed.size() > kListedChanges)
        question += QStringLiteral("… i %1 (pełna lista w szczegółach)\n")
                        .arg(QString::fromStdString(countedNoun(changed.size() - kListedChanges, kOtherChanges)));
    question += QStringLiteral("\nAby zmienić tylko niektóre ustawienia tego modułu, odczytaj go („Odczytaj”), "
                               "popraw je i zaprogramuj.\n\nZaprogramować ten moduł ustawieniami z okna?");
    return question;
}

QString text::fromSettingsFile(const QString &fileName) { return QStringLiteral("z pliku %1").arg(fileName); }

QString text::pinChangeQuestion(const QString &simPin, const QString &targetPin) {
    // Both PINs go into a single arg() call, which fills every place of %1 and %2 in one pass and
    // does not search the inserted text again. The order is fixed: the SIM card's present PIN
    // first, then the target PIN.
    return QStringLiteral(
               "Zaznaczono „Zmiana PIN”. Przy następnym uruchomieniu moduł poda karcie SIM dotychczasowy PIN "
               "karty SIM (pole „PIN 2”: %1), a potem ustawi kartę SIM i moduł na docelowy PIN modułu i karty SIM "
               "(pole „PIN 3”: %2).\n\n"
               "Jeśli %1 nie jest PIN-em tej karty SIM, karta się zablokuje: odblokuje ją dopiero kod PUK, "
               "a do tego czasu moduł nie nadaje zdarzeń.\n\n"
               "Do ponownego uruchomienia modułu odczytuje go dotychczasowy PIN modułu (pole „PIN 1”).\n\n"
               "Zaprogramować moduł ze zmianą PIN?")
        .arg(simPin, targetPin);
}

QString text::programWithoutHistoryQuestion(const QString &failure) {
    // The failure text leads as a paragraph of its own, so it has to be a complete sentence.
    return failure + QStringLiteral("\n\nStanu modułu sprzed tego programowania nie da się zapisać w historii "
                                    "programowania, więc po programowaniu nie będzie go można przywrócić. Do modułu "
                                    "jeszcze nic nie wysłano.\n\nZaprogramować moduł bez możliwości powrotu?");
}

QString text::shortFileLine(long long bytesRead) {
    return QStringLiteral("Wczytano tylko %1 z %2 bajtów ustawień: jeśli plik nie pochodzi ze starszej wersji "
                          "programu, może być uszkodzony. Sprawdź wszystkie ustawienia przed programowaniem.")
        .arg(bytesRead)
        .arg(kRecordSize);
}

std::string stateStatusText(std::string_view state) {
    // The match is exact, including case: "aa" gives an empty text.
    if (state == "AA" || state == "55") return "  INIT";
    if (state == frame::kStatePinChange) return "  Z_PIN";
    return {};
}

std::string networkStatusText(Network network) {
    switch (network) {
    case Network::Plus: return "  -  PLUS GSM";
    case Network::Idea: return "  -  GSM IDEA";
    case Network::Era: return "  -  ERA GSM";
    // Listed without a text of its own, and with no default case, so that a compiler can warn when
    // a new network is not handled here.
    case Network::None: break;
    }
    return {};
}

std::string versionStatusText(const FrameReading &reading) {
    // Without a network even a version that was read is not shown. The caller sets the panel to
    // the empty result too, which clears the previous text.
    if (reading.network == Network::None) return {};
    // The suffix brings its own leading spaces: version "3.1" with Plus gives "Wersja: 3.1  -
    // PLUS GSM".
    return "Wersja: " + reading.version + networkStatusText(reading.network);
}

} // namespace zb40

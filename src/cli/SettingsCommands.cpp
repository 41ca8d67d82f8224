// show and diff: the settings that files hold, in the window's terms.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/SettingsReport.h"
#include "cli/SettingsSource.h"

namespace zb40::cli {

QString showHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl show PLIK.dan [--json]\n"
        "\n"
        "Pokazuje wszystkie ustawienia z pliku ustawień tak, jak okno programu:\n"
        "etykieta i wartość z jednostką, w grupach okna, kody zdarzeń jako siatka\n"
        "(wiersze i kolumny jak w oknie). Plik krótszy niż 404 bajty jest wczytywany\n"
        "jak w oknie, z uwagą na standardowym wyjściu błędów.\n"
        "\n"
        "Opcje:\n"
        "      --json  nazwy pól ustawień i ich wartości jako JSON (listy: numer\n"
        "              pozycji od 0, -1 gdy nic nie wybrano; pola: true/false)\n"
        "  -h, --help  ta pomoc\n");
}

int runShow(const Command &show, const QStringList &arguments, Console &console) {
    CommandArguments args(show, {QCommandLineOption(QStringLiteral("json"))});
    if (!args.parse(arguments, console, 1, 1, QStringLiteral("podaj jeden plik ustawień"))) return kSuccess;
    const SettingsSource source = parseSettingsSource(QString::fromUtf8(show.name), args.positional().front());
    const ModuleSettings settings = loadSettings(source, console);
    console.out << (args.isSet(QStringLiteral("json")) ? settingsJson(settings) : settingsReport(settings));
    return kSuccess;
}

QString diffHelp() {
    return QStringLiteral(
        "Użycie: zb40ctl diff A.dan B.dan\n"
        "\n"
        "Wymienia ustawienia, które okno programu pokazałoby inaczej dla dwóch plików,\n"
        "po jednym w wierszu: \"etykieta: wartość w A → wartość w B\".\n"
        "Kod wyjścia: 0, gdy ustawienia są równe; 1, gdy się różnią.\n"
        "\n"
        "Opcje:\n"
        "  -h, --help  ta pomoc\n");
}

int runDiff(const Command &diff, const QStringList &arguments, Console &console) {
    CommandArguments args(diff, {});
    if (!args.parse(arguments, console, 2, 2, QStringLiteral("podaj dwa pliki ustawień"))) return kSuccess;
    const QString name = QString::fromUtf8(diff.name);
    const SettingsSource a = parseSettingsSource(name, args.positional().at(0));
    const SettingsSource b = parseSettingsSource(name, args.positional().at(1));
    const QStringList differences = settingsDifferences(loadSettings(a, console), loadSettings(b, console));
    for (const QString &line : differences) console.out << line << '\n';
    return differences.isEmpty() ? kSuccess : kDiffers;
}

} // namespace zb40::cli

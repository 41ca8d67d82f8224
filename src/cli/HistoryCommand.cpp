// zb40ctl history: the programming history's entries, newest first, as the
// window's history dialog lists them.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "core/ConversionError.h"
#include "core/ParameterFrame.h"
#include "core/SettingsAfterRead.h"
#include "files/ModuleBackups.h"
#include "files/ProgrammingHistory.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <vector>

namespace zb40::cli {

namespace {

// The identifiers of the outcomes in --json.
QString kindName(WriteEnd::Kind kind) {
    switch (kind) {
    case WriteEnd::Unknown: return QStringLiteral("Unknown");
    case WriteEnd::Verified: return QStringLiteral("Verified");
    case WriteEnd::NoReadyAnswer: return QStringLiteral("NoReadyAnswer");
    case WriteEnd::CharacterTimedOut: return QStringLiteral("CharacterTimedOut");
    case WriteEnd::ReadBackDiffers: return QStringLiteral("ReadBackDiffers");
    case WriteEnd::LineLost: return QStringLiteral("LineLost");
    case WriteEnd::Stopped: return QStringLiteral("Stopped");
    }
    return QStringLiteral("Unknown");
}

// One entry as listed: the site's numbers come from the frame written, or,
// for an entry without one, from the frame before.
struct ListedEntry {
    const HistoryEntry *entry = nullptr;
    QString customerPhone; // "Tel. klienta" (MaskEditKlient)
    QString mainPhone;     // "Główny tel. progr." (MaskEdit2)
};

ListedEntry listed(const HistoryEntry &entry, QStringList &problems) {
    ListedEntry row{&entry, {}, {}};
    QByteArray numbersFrom;
    try {
        numbersFrom = frameBefore(entry);
    } catch (const HistoryError &e) {
        problems << e.message();
    }
    if (!entry.writtenPath.isEmpty()) {
        numbersFrom.clear();
        try {
            numbersFrom = frameWritten(entry);
        } catch (const HistoryError &e) {
            problems << e.message();
        }
    }
    if (numbersFrom.isEmpty()) return row;
    try {
        const ModuleSettings settings = settingsAfterRead(decodeFrame(numbersFrom.toStdString()));
        row.customerPhone = QString::fromStdString(settings.MaskEditKlient);
        row.mainPhone = QString::fromStdString(settings.MaskEdit2);
    } catch (const ConversionError &) {
        // A module memory that does not decode shows no numbers.
    }
    return row;
}

QString timeText(const HistoryEntry &e) { return e.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString textTable(const std::vector<ListedEntry> &rows) {
    using Row = std::array<QString, 6>;
    std::vector<Row> table{{QStringLiteral("Data i czas"), QStringLiteral("Port"), QStringLiteral("Wynik"),
                            QStringLiteral("Tel. klienta"), QStringLiteral("Główny tel. progr."), QStringLiteral("Wpis")}};
    for (const ListedEntry &r : rows)
        // A restore is marked in its outcome ("przywrócenie: zweryfikowany").
        table.push_back({timeText(*r.entry), r.entry->port,
                         (r.entry->restoredStem.isEmpty() ? QString() : QStringLiteral("przywrócenie: ")) +
                             writeEndText(r.entry->end),
                         r.customerPhone, r.mainPhone,
                         QDir::toNativeSeparators(r.entry->beforePath)});
    std::array<qsizetype, 6> width{};
    for (const Row &row : table)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    QString text;
    for (const Row &row : table) {
        QString line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(width[c]) + QStringLiteral("  ") : row[c];
        text += line + QLatin1Char('\n');
    }
    return text;
}

QString jsonList(const std::vector<ListedEntry> &rows) {
    QJsonArray list;
    for (const ListedEntry &r : rows) {
        const HistoryEntry &e = *r.entry;
        QJsonObject o;
        o.insert(QStringLiteral("stem"), e.stem);
        o.insert(QStringLiteral("time"), e.when.toString(Qt::ISODate));
        o.insert(QStringLiteral("port"), e.port);
        o.insert(QStringLiteral("outcome"), kindName(e.end.kind));
        o.insert(QStringLiteral("position"),
                 e.end.kind == WriteEnd::CharacterTimedOut || e.end.kind == WriteEnd::Stopped ? QJsonValue(e.end.position)
                                                                                            : QJsonValue());
        o.insert(QStringLiteral("outcomeText"), writeEndText(e.end));
        // A restore: the stem of the entry whose state before it wrote back.
        o.insert(QStringLiteral("restores"), e.restoredStem.isEmpty() ? QJsonValue() : QJsonValue(e.restoredStem));
        o.insert(QStringLiteral("MaskEditKlient"), r.customerPhone);
        o.insert(QStringLiteral("MaskEdit2"), r.mainPhone);
        o.insert(QStringLiteral("frameBefore"), QDir::toNativeSeparators(e.beforePath));
        o.insert(QStringLiteral("frameWritten"),
                 e.writtenPath.isEmpty() ? QJsonValue() : QJsonValue(QDir::toNativeSeparators(e.writtenPath)));
        list.append(o);
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
}

} // namespace

QString historyHelp() {
    return QStringLiteral(
               "Użycie: zb40ctl history [--json]\n"
               "\n"
               "Wypisuje historię programowania: po jednym wierszu na każdy zapis do modułu\n"
               "(\"Programuj\" w oknie, zb40ctl program i restore), od najnowszego: data\n"
               "i czas, port, wynik zapisu, \"Tel. klienta\" i \"Główny tel. progr.\" ramki\n"
               "zapisanej (we wpisach bez niej: ramki sprzed zapisu) i plik .frame wpisu,\n"
               "czyli stan modułu sprzed zapisu, do zb40ctl restore, show i diff.\n"
               "\n"
               "Folder historii: %1\n"
               "Wpis to pliki RRRR-MM-DD_GGMMSS_COMn.frame (stan sprzed zapisu), .dan (te\n"
               "same ustawienia jako plik ustawień), .zapis (ramka zapisana) i .wynik (jak\n"
               "zapis się skończył). Kopie sprzed zapisu z wcześniejszych wersji programu\n"
               "(tylko .frame i .dan) są wpisami o nieznanym wyniku.\n"
               "\n"
               "Plików, których nie da się odczytać jako wpisu, nie pomija po cichu: każdy\n"
               "podaje na standardowym wyjściu błędów (kod wyjścia 3), a pozostałe wpisy\n"
               "wypisuje.\n"
               "\n"
               "Opcje:\n"
               "      --json  wpisy jako tablica JSON (outcome: Verified, NoReadyAnswer,\n"
               "              CharacterTimedOut, ReadBackDiffers, LineLost, Stopped, Unknown;\n"
               "              position: pozycja ramki albo null)\n"
               "  -h, --help  ta pomoc\n")
        .arg(QDir::toNativeSeparators(moduleBackupFolder()));
}

int runHistory(const Command &self, const QStringList &arguments, Console &console) {
    const QString json = QStringLiteral("json");
    CommandArguments args(self, {QCommandLineOption(json)});
    if (!args.parse(arguments, console, 0, 0, QStringLiteral("nieoczekiwany argument"))) return kSuccess;

    const HistoryListing listing = readHistory(moduleBackupFolder());
    QStringList problems = listing.problems;
    std::vector<ListedEntry> rows;
    for (const HistoryEntry &entry : listing.entries) rows.push_back(listed(entry, problems));

    if (args.isSet(json))
        console.out << jsonList(rows);
    else if (rows.empty())
        console.out << QStringLiteral("Historia programowania jest pusta.\n");
    else
        console.out << textTable(rows);
    for (const QString &problem : problems) console.message(QStringLiteral("uwaga: %1").arg(problem));
    return problems.isEmpty() ? kSuccess : kFileError;
}

} // namespace zb40::cli

// zb40ctl history: the programming history's entries, newest first, as the
// window's history dialog lists them.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/SettingsReport.h"
#include "core/ChangeViewHeading.h"
#include "core/ConversionError.h"
#include "core/ParameterFrame.h"
#include "core/SettingsAfterRead.h"
#include "files/ModuleBackups.h"
#include "files/HistoryModel.h"
#include "files/ProgrammingHistory.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace zb40::cli {

namespace {

// The identifiers of the outcomes in --json.
QString kindName(WriteEnd::Kind kind) {
    // There is no default, so a compiler that checks enumerations can warn about a kind without a
    // name here. Scripts reading --json compare with these strings, and historyHelp lists the same
    // ones; a new kind needs its name in both places.
    switch (kind) {
    case WriteEnd::Unknown: return QStringLiteral("Unknown");
    case WriteEnd::Verified: return QStringLiteral("Verified");
    case WriteEnd::NoReadyAnswer: return QStringLiteral("NoReadyAnswer");
    case WriteEnd::CharacterTimedOut: return QStringLiteral("CharacterTimedOut");
    case WriteEnd::ReadBackDiffers: return QStringLiteral("ReadBackDiffers");
    case WriteEnd::LineLost: return QStringLiteral("LineLost");
    case WriteEnd::Stopped: return QStringLiteral("Stopped");
    case WriteEnd::Unverified: return QStringLiteral("Unverified");
    case WriteEnd::SessionEnded: return QStringLiteral("SessionEnded");
    }
    return QStringLiteral("Unknown");
}

// One entry as listed: the site's numbers come from the frame written when it
// is whole, otherwise from the frame before.
struct ListedEntry {
    // Borrowed, not owned: it points into the report that runHistory holds, so a ListedEntry must
    // not outlive that report.
    const HistoryRow *row = nullptr;
    QString customerPhone; // "Tel. klienta" (MaskEditKlient)
    QString mainPhone;     // "Główny tel. progr." (MaskEdit2)
};

// The numbers as the dialog's list shows them.
ListedEntry listed(const HistoryRow &row) {
    // The result is read by index, the customer's number first and the main one second, so the
    // list must have two items even when neither number could be read.
    const QStringList phones = HistoryModel::listedPhones(row.written, row.before);
    return {&row, phones.at(0), phones.at(1)};
}

QString timeText(const HistoryEntry &e) { return e.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The outcome column: a restore says so in as few words as the column takes
// (the outcome itself and the entry restored are in --long and --json).
QString outcomeCell(const HistoryEntry &e) {
    if (e.restoredStem.isEmpty()) return writeEndShortText(e.end);
    // A verified restore, one that never started and one of unknown outcome have their own words.
    // The default gathers the rest: a restore stopped part-way and one whose read-back differed
    // both show as failed, and --long tells them apart.
    switch (e.end.kind) {
    case WriteEnd::Verified: return QStringLiteral("przywrócono");
    case WriteEnd::NoReadyAnswer: return QStringLiteral("nie przywrócono"); // nothing was sent
    case WriteEnd::Unknown: return QStringLiteral("przywr.: nieznany");
    default: return QStringLiteral("przywracanie nieudane");
    }
}

// One line per entry, within 80 columns: the time to the minute (the entry's
// stem and path are in --long and --json).
QString textTable(const std::vector<ListedEntry> &rows) {
    using Row = std::array<QString, 5>;
    // The headings are row 0 of the same table, so they count towards the column widths and are
    // padded like the entries.
    std::vector<Row> table{{QStringLiteral("Data i godzina"), QStringLiteral("Port"), QStringLiteral("Wynik"),
                            QStringLiteral("Tel. klienta"), QStringLiteral("Główny tel. progr.")}};
    for (const ListedEntry &r : rows)
        table.push_back({r.row->entry.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")), r.row->entry.port,
                         outcomeCell(r.row->entry), r.customerPhone, r.mainPhone});
    // The braces set the widths to 0, the start that the maximum below needs. A column with Wynik
    // (5) and przywrócono (11) ends up 11 wide.
    std::array<qsizetype, 5> width{};
    for (const Row &row : table)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    QString text;
    for (const Row &row : table) {
        QString line;
        // Cells before the last are padded to the column's width and followed by two spaces. With
        // a width of 11, Wynik gets 6 blanks of padding and then the 2 between columns.
        for (std::size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(width[c]) + QStringLiteral("  ") : row[c];
        // Trimming drops the blanks that padding leaves at the end when the last cell is empty.
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

// Each entry in full: its files and what the write changed, headed by how it ended.
QString longList(const std::vector<ListedEntry> &rows) {
    QString text;
    for (const ListedEntry &r : rows) {
        const HistoryRow &row = *r.row;
        const HistoryEntry &e = row.entry;
        // The text is still empty at the first entry, so the blank line stands between entries and
        // not before the first.
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QStringLiteral("%1  %2  %3\n").arg(timeText(e), e.port, writeEndText(e.end));
        if (!e.restoredStem.isEmpty())
            text += QStringLiteral("  Przywrócenie stanu sprzed programowania z wpisu %1\n")
                        .arg(HistoryModel::entryNameOfStem(e.restoredStem));
        if (!r.customerPhone.isEmpty()) text += QStringLiteral("  Tel. klienta: %1\n").arg(r.customerPhone);
        if (!r.mainPhone.isEmpty()) text += QStringLiteral("  Główny tel. progr.: %1\n").arg(r.mainPhone);
        text += QStringLiteral("  Stan sprzed programowania:\n    %1\n").arg(shownHistoryText(e.beforePath));
        if (!e.writtenPath.isEmpty())
            text += QStringLiteral("  Stan po programowaniu (wysłany do modułu):\n    %1\n").arg(shownHistoryText(e.writtenPath));
        for (const QString &problem : row.problems) text += QStringLiteral("  Problem: %1\n").arg(problem);
        // Both frames are optional and are dereferenced below, so this test must stay ahead of
        // that. A damaged entry ends here, after its problems have been listed.
        if (!row.before || !row.written) continue;
        // The outcome decides the title, the caution and whether changes are listed at all, so
        // some entries with two whole frames still show no list.
        const ChangeViewHeading heading = changeViewHeading(e.end);
        text += QStringLiteral("  %1\n").arg(QString::fromStdString(heading.title));
        if (!heading.caution.empty()) text += QStringLiteral("  %1\n").arg(QString::fromStdString(heading.caution));
        if (!heading.listsChanges) continue;
        // The same lines as the dialog's.
        for (const QString &change : HistoryModel::changesMade(*row.before, *row.written))
            text += QStringLiteral("    %1\n").arg(change);
    }
    return text;
}

// Fields without a value go out as null or as an empty string and are not left out, so a reader
// finds the same keys in each object.
QString jsonList(const std::vector<ListedEntry> &rows) {
    QJsonArray list;
    for (const ListedEntry &r : rows) {
        const HistoryEntry &e = r.row->entry;
        QJsonObject o;
        o.insert(QStringLiteral("stem"), e.stem);
        o.insert(QStringLiteral("time"), e.when.toString(Qt::ISODate));
        o.insert(QStringLiteral("port"), e.port);
        o.insert(QStringLiteral("outcome"), kindName(e.end.kind));
        // The number goes out for the outcomes that name a character and is null otherwise, so a
        // stored 0 is not taken for a position.
        o.insert(QStringLiteral("position"),
                 namesPosition(e.end.kind) ? QJsonValue(e.end.position) : QJsonValue());
        o.insert(QStringLiteral("outcomeText"), writeEndText(e.end));
        // A restore: the stem of the entry whose state before it wrote back.
        o.insert(QStringLiteral("restores"), e.restoredStem.isEmpty() ? QJsonValue() : QJsonValue(e.restoredStem));
        o.insert(QStringLiteral("MaskEditKlient"), r.customerPhone);
        o.insert(QStringLiteral("MaskEdit2"), r.mainPhone);
        o.insert(QStringLiteral("path"), QDir::toNativeSeparators(e.beforePath));
        o.insert(QStringLiteral("frameBefore"), QDir::toNativeSeparators(e.beforePath));
        o.insert(QStringLiteral("frameWritten"),
                 e.writtenPath.isEmpty() ? QJsonValue() : QJsonValue(QDir::toNativeSeparators(e.writtenPath)));
        // An entry without problems gets an empty array, which a reader can loop over without a
        // test for null.
        QJsonArray problems;
        for (const QString &problem : r.row->problems) problems.append(problem);
        o.insert(QStringLiteral("problems"), problems);
        list.append(o);
    }
    // toJson returns UTF-8 bytes, hence the decoding. Without rows the result is an empty array,
    // which is still valid JSON.
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
}

} // namespace

// The history folder is looked up when the help is shown and takes the place of %1. The outcome
// names under --json are typed in by hand and must follow kindName.
QString historyHelp() {
    return QStringLiteral(
               "Użycie: zb40ctl history [--long | --json]\n"
               "\n"
               "Wypisuje historię programowania: po jednym wierszu na każde programowanie\n"
               "modułu („Programuj” w oknie, zb40ctl program i restore), od najnowszego:\n"
               "data i czas, port, wynik, „Tel. klienta” i „Główny tel. progr.” (ze stanu\n"
               "po programowaniu, a gdy go brak albo jest uszkodzony: ze stanu sprzed\n"
               "programowania). Wynik jest w wierszu skrócony; --long podaje go w pełni.\n"
               "\n"
               "Folder historii:\n  %1\n"
               "Wpis to pliki RRRR-MM-DD_GGMMSS_COMn.frame (stan sprzed programowania), .dan\n"
               "(te same ustawienia jako plik ustawień), .zapis (stan po programowaniu: to,\n"
               "co wysłano) i .wynik (wynik programowania). Wpisem jest tylko nazwa z plikiem\n"
               ".frame; inne pliki w folderze są pomijane i nigdy nie są usuwane.\n"
               "\n"
               "Uszkodzony wpis (brak pliku, plik ucięty, nie z modułu ZB40) jest wypisany\n"
               "z tym, co da się odczytać, a problem trafia na standardowe wyjście błędów\n"
               "(kod wyjścia 3). Pliki spoza wpisów nie są problemem: co najwyżej uwaga, kod 0.\n"
               "Folderu, którego nie da się odczytać, nie wypisuje wcale (kod 3).\n"
               "\n"
               "Opcje:\n"
               "      --long  każdy wpis w pełni: ścieżki jego plików (plik .frame do\n"
               "              zb40ctl restore, show i diff) i zmiany wprowadzone\n"
               "              albo zamierzone\n"
               "      --json  wpisy jako tablica JSON (outcome: Verified, NoReadyAnswer,\n"
               "              CharacterTimedOut, ReadBackDiffers, LineLost, Stopped,\n"
               "              Unverified, SessionEnded, Unknown; position: numer\n"
               "              znaku albo null;\n"
               "              path: plik .frame wpisu; problems: problemy wpisu)\n"
               "  -h, --help  ta pomoc\n")
        .arg(shownHistoryText(moduleBackupFolder()));
}

// Checks the arguments, reads the report once, prints it in one of three forms and then tells the
// notes and problems. Entries with problems do not hold back the list; the exit code tells of
// them.
int runHistory(const Command &self, const QStringList &arguments, Console &console) {
    const QString json = QStringLiteral("json");
    const QString longForm = QStringLiteral("long");
    CommandArguments args(self, {QCommandLineOption(json), QCommandLineOption(longForm)});
    if (!args.parse(arguments, console, 0, 0, QStringLiteral("nieoczekiwany argument"))) return kSuccess;
    if (args.isSet(json) && args.isSet(longForm))
        throw usageError(QString::fromUtf8(self.name), QStringLiteral("--json i --long wykluczają się"));

    const QString folder = moduleBackupFolder();
    const HistoryReport report = readHistoryReport(folder);
    // A folder that cannot be read ends the command before anything is listed, so it cannot pass
    // for an empty history.
    if (!report.folderProblem.isEmpty()) throw CommandError(kFileError, report.folderProblem);

    // The rows point into report.rows; report is constant and declared earlier, so it outlives
    // them.
    std::vector<ListedEntry> rows;
    for (const HistoryRow &row : report.rows) rows.push_back(listed(row));
    // This test comes before the one for no rows: with --json an empty history is an empty array,
    // not a Polish sentence that a JSON reader would reject.
    if (args.isSet(json))
        console.out << jsonList(rows);
    else if (rows.empty())
        console.out << (report.folderMissing
                            ? QStringLiteral("Historia programowania jest pusta: nie ma jeszcze folderu historii\n%1\n")
                            : QStringLiteral("Historia programowania jest pusta: w folderze historii nie ma wpisów\n%1\n"))
                           .arg(shownHistoryText(folder));
    else
        console.out << (args.isSet(longForm) ? longList(rows) : textTable(rows));
    // Flushed before the messages, so that a terminal showing both streams has the list first.
    console.out.flush();
    for (const QString &note : report.notes) console.message(QStringLiteral("uwaga: %1").arg(note));
    for (const QString &problem : report.problems) console.message(problem);
    // Notes leave the exit code alone; a single problem is enough for kFileError, although the
    // list has been printed.
    return report.problems.isEmpty() ? kSuccess : kFileError;
}

} // namespace zb40::cli

/*
 * Holds the table that gives each exit status its meaning and lays it out as help text.
 * exitCodeMeanings hands out the raw entries, while exitCodeHelp wraps the same entries into an
 * indented block, so both follow any change to the table.
 */
#include "cli/ExitCodes.h"

#include <QStringList>

namespace zb40::cli {

namespace {

// Entries are printed in this order. Adjacent string pieces are joined as they stand, so each
// piece but the last needs its own space at the end, or two words run together. Line breaks are
// left to exitCodeHelp.
constexpr ExitCodeMeaning kMeanings[] = {
    {kSuccess, "powodzenie (diff: ustawienia są równe; program --dry-run: programowanie niczego by nie zmieniło)"},
    {kDiffers, "diff: ustawienia się różnią; program --dry-run: programowanie coś by zmieniło"},
    {kUsage, "błędne wywołanie: nieznane polecenie, opcja lub źródło, zła liczba argumentów, port spoza 1–8, "
             "urządzenie w --map, które nie jest pełną ścieżką, PIN modułu (--pin) inny niż 4 znaki, PIN-y w "
             "--change-pin inne niż 4 cyfry; set i make: nieznane ustawienie, ustawienie podane dwa razy, "
             "wartość, której okno by nie przyjęło, JSON błędny, innej postaci albo dłuższy niż 1 MiB (niczego "
             "nie zapisano)"},
    {kFileError, "błąd pliku: pliku ustawień, wpisu historii, JSON-a albo mapy portów nie można odczytać lub zapisać; "
                 "ustawień z pliku nie da się zaprogramować; plik podany do restore nie jest stanem modułu ZB40 albo "
                 "pochodzi z innego modułu albo z modułu o innych numerach (bez --force; do modułu nic nie wysłano); "
                 "program: moduł ma numery innego obiektu niż plik (bez --force; do modułu nic nie wysłano); "
                 "history: wpis historii jest uszkodzony (pozostałe wpisy są wypisane) albo folderu historii nie da "
                 "się odczytać (nic nie jest wypisane)"},
    {kPortError, "błąd portu: brak urządzenia, port zajęty przez inny program, zerwane połączenie"},
    {kNoAnswer, "brak odpowiedzi modułu (12 zapytań bez odpowiedzi albo brak odpowiedzi na żądanie programowania) "
                "albo odpowiedź, której nie da się odczytać (bez znacznika „DANE”, nieczytelne ustawienia)"},
    {kWrongPin, "błędny kod PIN modułu"},
    {kWriteFailed, "programowanie nieudane: moduł nie potwierdził znaku w ciągu 2 s, drugie Ctrl+C przerwało "
                   "programowanie albo sprawdzanie odczytem, albo stan modułu jest niezgodny przy sprawdzeniu"},
    {kInterrupted, "przerwano (Ctrl+C), gdy moduł nie był w trakcie programowania: przed programowaniem albo w "
                   "poleceniu, które niczego nie programuje (do modułu nic nie wysłano), albo po programowaniu, które "
                   "pierwsze Ctrl+C pozwoliło dokończyć i które się udało"},
};

constexpr int kColumns = 80;
// Two spaces, a code of up to three digits and two more spaces; a longer code would push its first
// line out of column. That leaves 73 columns for the text.
constexpr int kIndent = 7; // "  130  "

} // namespace

// The span points into a constant table that lasts for the whole run, so callers may keep it.
std::span<const ExitCodeMeaning> exitCodeMeanings() { return kMeanings; }

QString exitCodeHelp() {
    QString help = QStringLiteral("Kody wyjścia:\n");
    for (const ExitCodeMeaning &m : kMeanings) {
        // A negative field width aligns to the left: 0 becomes "0" and four spaces, 130 becomes
        // "130" and two, so both lines reach column 7.
        QString line = QStringLiteral("  %1").arg(m.code, -(kIndent - 2));
        bool lineEmpty = true;
        for (const QString &word : QString::fromUtf8(m.text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The line's length includes the indent, and the 1 is the space before the word. A
            // word that would end exactly in column 80 still fits.
            if (!lineEmpty && line.size() + 1 + word.size() > kColumns) {
                help += line + QLatin1Char('\n');
                line = QString(kIndent, QLatin1Char(' '));
                lineEmpty = true;
            }
            if (!lineEmpty) line += QLatin1Char(' ');
            line += word;
            lineEmpty = false;
        }
        // Writes the last line of each meaning, which the loop leaves pending.
        help += line + QLatin1Char('\n');
    }
    return help;
}

} // namespace zb40::cli

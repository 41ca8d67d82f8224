// The exit statuses of zb40ctl are told the same way everywhere: the tool's
// help, every command's help, the manual page and the README print the
// program's one table, each with every code.
#include "CliFixture.h"
#include "cli/ExitCodes.h"

#include <QRegularExpression>

#include <map>

namespace {

using Table = std::map<int, QString>;

// Folds every run of whitespace, line breaks included, into one space and trims the ends, so texts
// wrapped at different widths compare equal.
QString oneLine(QString text) { return text.simplified(); }

// "Kody wyjścia:" and its rows ("  2    text", continued indented) up to a blank line.
Table helpTable(const QString &help) {
    Table table;
    // Without the heading the table stays empty, and expectSameTable then reports every code as
    // left out.
    const qsizetype start = help.indexOf(QString::fromUtf8("Kody wyjścia:\n"));
    if (start < 0) return table;
    // Exactly two spaces must stand before the digits, so a continuation line, indented deeper, is
    // no row and goes to the code before it.
    static const QRegularExpression row(QStringLiteral("^  (\\d+) +(.*)$"));
    int code = -1;
    for (const QString &line : help.mid(start).split(QLatin1Char('\n')).mid(1)) {
        if (line.trimmed().isEmpty()) break;
        const QRegularExpressionMatch m = row.match(line);
        // The code is stored in the same expression that indexes the table, so the lines that
        // follow know which row they continue. While it is still -1, a line that is no row is
        // dropped.
        if (m.hasMatch()) table[code = m.captured(1).toInt()] = m.captured(2);
        else if (code >= 0) table[code] += QLatin1Char(' ') + line;
    }
    for (auto &[c, text] : table) text = oneLine(text);
    return table;
}

// The section "KOD WYJŚCIA" of the manual page: ".B n" and the paragraph after it.
Table manTable(const QString &page) {
    Table table;
    const qsizetype start = page.indexOf(QString::fromUtf8(".SH KOD WYJŚCIA\n"));
    if (start < 0) return table;
    int code = -1;
    // mid(1) drops the heading's own line, which begins with ".SH" and would end the loop at once.
    for (const QString &line : page.mid(start).split(QLatin1Char('\n')).mid(1)) {
        if (line.startsWith(QLatin1String(".SH"))) break;
        // Must come before the test for a leading dot, which would skip ".B " lines as it skips
        // ".TP".
        if (line.startsWith(QLatin1String(".B "))) table[code = line.mid(3).toInt()] = QString();
        else if (line.startsWith(QLatin1Char('.'))) continue;
        else if (code >= 0) table[code] += QLatin1Char(' ') + line;
    }
    // The roff escapes are turned into the characters they print, so "brak \(BqDANE\(rq" becomes
    // "brak „DANE”" and can equal the program's own text.
    for (auto &[c, text] : table) {
        text.replace(QLatin1String("\\-"), QLatin1String("-"))
            .replace(QLatin1String("\\(Bq"), QString::fromUtf8("„"))
            .replace(QLatin1String("\\(rq"), QString::fromUtf8("”"))
            .replace(QLatin1String("\\(en"), QString::fromUtf8("–"));
        text = oneLine(text);
    }
    return table;
}

// The README's table under "### Exit codes": "| n | text |".
Table readmeTable(const QString &readme) {
    Table table;
    const qsizetype start = readme.indexOf(QString::fromUtf8("### Exit codes\n"));
    if (start < 0) return table;
    // The digits keep out the header row and the "|---|---|" line. A row has to stand on a single
    // line here, as nothing joins continuations.
    static const QRegularExpression row(QStringLiteral("^\\| (\\d+) \\| (.*) \\|$"));
    for (const QString &line : readme.mid(start).split(QLatin1Char('\n')).mid(1)) {
        // Blank lines don't end the table, only the next heading does, so a row of the same shape
        // in a later section is not taken in.
        if (line.startsWith(QLatin1Char('#'))) break;
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch()) table[m.captured(1).toInt()] = oneLine(m.captured(2));
    }
    return table;
}

Table sourceTable() {
    Table table;
    for (const zb40::cli::ExitCodeMeaning &m : zb40::cli::exitCodeMeanings())
        table[m.code] = oneLine(QString::fromUtf8(m.text));
    return table;
}

QString fileText(const QString &path) {
    QFile f(path);
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. After a failed open the
    // text is empty, so the comparison fails as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Which codes a text leaves out or tells otherwise.
void expectSameTable(const Table &text, const std::string &where) {
    const Table source = sourceTable();
    for (const auto &[code, meaning] : source) {
        const auto it = text.find(code);
        if (it == text.end()) ADD_FAILURE() << where << " leaves out exit code " << code;
        else EXPECT_EQ(it->second.toStdString(), meaning.toStdString()) << where << ", exit code " << code;
    }
    // The second pass goes the other way: it finds codes that a text still lists after the program
    // has dropped them.
    for (const auto &[code, meaning] : text)
        EXPECT_TRUE(source.count(code)) << where << " tells of exit code " << code << ", which the program has not";
}

TEST(ExitCodeTexts, TheProgramsTableHasEveryCode) {
    std::vector<int> codes;
    for (const auto &[code, meaning] : sourceTable()) codes.push_back(code);
    // The map hands out its keys in ascending order, whatever the order in the program. A new code
    // has to be added here, and the sizes 9 and 8 in the next test change with it.
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 130}));
}

TEST(ExitCodeTexts, TheTableReadersNoticeACodeLeftOut) {
    // Each reader, given its text with one code's row taken out, misses that code.
    const QString help = zb40::cli::exitCodeHelp();
    QString withoutSix = help;
    // Takes out only the row's first line. Had the row continuation lines, they would join code 5,
    // so just the codes and their number are checked here, not the texts.
    withoutSix.remove(QRegularExpression(QStringLiteral("\\n  6 [^\\n]*")));
    EXPECT_EQ(helpTable(help).size(), 9u);
    EXPECT_EQ(helpTable(withoutSix).count(6), 0u);
    EXPECT_EQ(helpTable(withoutSix).size(), 8u);
    const QString page = QStringLiteral(".SH KOD WYJŚCIA\n.TP\n.B 4\nbłąd portu\n.TP\n.B 5\nbrak \\(BqDANE\\(rq\n.SH X\n");
    EXPECT_EQ(manTable(page), (Table{{4, QString::fromUtf8("błąd portu")}, {5, QString::fromUtf8("brak „DANE”")}}));
    const QString readme = QString::fromUtf8("### Exit codes\n\n| Code | Meaning |\n|---|---|\n| 7 | zapis |\n\n## Next\n| 8 | x |\n");
    EXPECT_EQ(readmeTable(readme), (Table{{7, QStringLiteral("zapis")}}));
}

class ExitCodeHelpTest : public CliTest {};

TEST_F(ExitCodeHelpTest, EveryTextTellsEveryCodeAlike) {
    const Outcome tool = run({"--help"});
    ASSERT_EQ(tool.exit, 0);
    expectSameTable(helpTable(tool.out), "zb40ctl --help");

    // The commands as the tool's help lists them.
    QStringList commands;
    // Everything after the heading, cut at the first blank line. A missing heading gives an empty
    // list.
    const QString list = tool.out.section(QString::fromUtf8("Polecenia:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    static const QRegularExpression commandLine(QStringLiteral("^  ([a-z]+)( |$)"));
    for (const QString &line : list.split(QLatin1Char('\n')))
        if (const auto m = commandLine.match(line); m.hasMatch()) commands << m.captured(1);
    // Guards the loop below, which would pass without checking a thing if no command had been
    // found.
    for (const char *known : {"ports", "show", "diff", "read", "program", "restore", "history", "set", "make"})
        EXPECT_TRUE(commands.contains(QLatin1String(known))) << known;
    for (const QString &command : commands) {
        const Outcome help = run({command, "--help"});
        EXPECT_EQ(help.exit, 0);
        expectSameTable(helpTable(help.out), "zb40ctl " + command.toStdString() + " --help");
    }

    expectSameTable(manTable(fileText(QStringLiteral(ZB40_SOURCE_DIR "/packaging/zb40ctl.1"))), "zb40ctl.1");
    expectSameTable(readmeTable(fileText(QStringLiteral(ZB40_SOURCE_DIR "/README.md"))), "README.md");
}

TEST_F(ExitCodeHelpTest, HelpLinesFitEightyColumns) {
    // Sizes are counted in QString characters and not in UTF-8 bytes, so a Polish letter takes one
    // column. A line of exactly 80 passes.
    QStringList texts{run({"--help"}).out};
    for (const char *command : {"ports", "show", "diff", "read", "program", "restore", "history", "set", "make", "sheet"})
        texts << run({command, "--help"}).out;
    // (A line naming one of this test's folders is as long as the folder's name.)
    for (const QString &text : texts)
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (!line.contains(folder.path())) EXPECT_LE(line.size(), 80) << line.toStdString();
}

} // namespace

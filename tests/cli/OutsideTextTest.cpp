// Settings files as text from outside, through real zb40ctl processes: records
// with any bytes in their slots (escape sequences, SOH, DEL, C1 controls,
// "F" in phone numbers, indexes outside their lists) are shown without a
// control character, and "show --json" then "make" gives back every value the
// record holds.
#include "CliFixture.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <random>
#include <vector>

namespace {

// The record's slots as the settings file's table lays them out: texts with
// their capacity, list indexes with their list's size, flags.
struct TextSlot {
    int offset;
    int capacity;
};
struct IndexSlot {
    int offset;
    int items;
};

constexpr TextSlot kTexts[] = {
    {0, 20},   {32, 20},  {53, 20},  {74, 20},  {95, 20},  {116, 20}, {137, 20}, {168, 5},  {224, 4},  {229, 4},
    {234, 4},  {239, 4},  {244, 4},  {249, 4},  {254, 4},  {259, 4},  {264, 4},  {269, 4},  {274, 4},  {279, 4},
    {284, 4},  {289, 4},  {294, 4},  {299, 4},  {304, 4},  {309, 4},  {314, 4},  {319, 4},  {324, 4},  {378, 20},
};
constexpr IndexSlot kIndexes[] = {
    {160, 4},  {164, 2},  {176, 25}, {180, 4},  {184, 99}, {188, 99}, {192, 99},
    {196, 99}, {200, 4},  {204, 25}, {208, 99}, {212, 99}, {216, 99}, {220, 99},
};
// Flags: 329 … 377, 399 and 400.
std::vector<int> flagOffsets() {
    std::vector<int> offsets;
    for (int o = 329; o <= 377; ++o) offsets.push_back(o);
    offsets.push_back(399);
    offsets.push_back(400);
    return offsets;
}

qint32 indexAt(const QByteArray &r, int offset) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v |= quint32(quint8(r[offset + i])) << (8 * i);
    return qint32(v);
}

// A record as an old module, a damaged file or a stray byte may leave it.
QByteArray generatedRecord(std::mt19937 &random) {
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    // Bytes a text may hold: digits, "F", the escape sequence that clears a
    // terminal, SOH, DEL, CP1250's undefined bytes (C1 controls), Polish
    // letters in CP1250, a line feed, now and then a zero byte.
    const QByteArray pool[] = {"0", "4", "8", "9", "+", "F", " ", "\x1b[2J", "\x1b[H", "\x01", "\x7f", "\x81",
                               "\x83", "\x88", "\x90", "\x98", "\xb9", "\xaf", "\xb3", "\n", "\r", "\t", QByteArray(1, '\0'),
                               "\x9b" "31m", "\x85", "\x80", "\xff"};
    QByteArray r(404, '\0');
    if (pick(8) == 0)
        for (char &c : r) c = char(pick(256)); // any bytes at all
    for (const TextSlot &t : kTexts) {
        if (pick(5) == 0) continue;
        QByteArray text = pick(3) == 0 ? QByteArray("+48") : QByteArray();
        const int wanted = pick(t.capacity + 4);
        while (text.size() < wanted) text += pool[pick(int(std::size(pool)))];
        text = text.left(t.capacity);
        // Now and then a length byte above the slot's capacity.
        r[t.offset] = pick(6) == 0 ? char(t.capacity + 1 + pick(200)) : char(text.size());
        r.replace(t.offset + 1, text.size(), text);
    }
    for (const IndexSlot &slot : kIndexes) {
        qint32 v = 0;
        switch (pick(5)) {
        case 0: v = -1; break;
        case 1: v = slot.items + pick(100); break;                   // past the list's end
        case 2: v = qint32(quint32(random())); break;               // any number
        default: v = pick(slot.items);
        }
        for (int i = 0; i < 4; ++i) r[slot.offset + i] = char((quint32(v) >> (8 * i)) & 0xFF);
    }
    for (const int o : flagOffsets()) r[o] = char(pick(3) == 0 ? pick(256) : pick(2));
    return r;
}

// Whether `text` holds a C0 control other than the line end, DEL or a C1 control.
int controlAt(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if ((c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F)) return int(i);
    }
    return -1;
}

class OutsideTextTest : public CliTest {
protected:
    QByteArray fileBytes(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
};

TEST_F(OutsideTextTest, ShowDiffAndJsonPrintNoControlCharacter) {
    std::mt19937 random(3117);
    int replaced = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const QString a = write("a.dan", generatedRecord(random));
        const QString b = write("b.dan", generatedRecord(random));
        const Outcome shown = run({"show", a});
        ASSERT_EQ(shown.exit, 0) << shown.err.toStdString();
        const Outcome differences = run({"diff", a, b});
        ASSERT_NE(differences.exit, 2) << differences.err.toStdString();
        const Outcome json = run({"show", "--json", a}); // escaped there
        ASSERT_EQ(json.exit, 0) << json.err.toStdString();
        for (const Outcome *o : {&shown, &differences, &json}) {
            const QByteArray bytes = o->out.toUtf8();
            EXPECT_EQ(controlAt(o->out), -1) << o->out.toStdString();
            EXPECT_EQ(o->out.count(u'\r'), 0);
            // Strict UTF-8 through and through.
            QStringDecoder strict(QStringConverter::Utf8);
            strict.decode(bytes);
            EXPECT_FALSE(strict.hasError());
            replaced += int(o->out.count(QChar(0xFFFD)));
        }
    }
    // The generated records did put control characters where they are shown.
    EXPECT_GT(replaced, 100);
}

TEST_F(OutsideTextTest, ATerminalSequenceInAPhoneNumberIsShownReplaced) {
    Record r = templateRecord();
    r.text(137, "+48\x1b[2J\x1b[H9").text(234, "\x01\x7f").text(239, "\x81\x98");
    const QString path = write("x.dan", r.bytes());
    const Outcome shown = run({"show", path});
    ASSERT_EQ(shown.exit, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(QString::fromUtf8("  Tel. klienta: +48�[2J�[H9_\n"))) << shown.out.toStdString();
    const Outcome differences = run({"diff", write("t.dan", templateRecord().bytes()), path});
    EXPECT_EQ(differences.exit, 1);
    EXPECT_TRUE(differences.out.contains(QString::fromUtf8("Tel. klienta: +48606000000 → +48�[2J�[H9_\n")))
        << differences.out.toStdString();
    EXPECT_TRUE(differences.out.contains(QString::fromUtf8("Kody rozwarcia wejść, wejście 1: A1 → ��\n")))
        << differences.out.toStdString();
    EXPECT_TRUE(differences.out.contains(QString::fromUtf8("Kody rozwarcia wejść, wejście 2: A2 → ��\n")))
        << differences.out.toStdString();
}

// Every slot that the record defines, as a reader takes it, is the same in
// `made` as in `original`: a text's characters (up to its length byte, the
// slot's capacity and its first zero byte) with zeros after them, a list's
// index (one outside its list reads as -1), a flag as 0 or 1.
void expectSameDefinedSlots(const QByteArray &original, const QByteArray &made) {
    ASSERT_EQ(made.size(), 404);
    for (const TextSlot &t : kTexts) {
        const int length = qMin(int(quint8(original[t.offset])), t.capacity);
        QByteArray text = original.mid(t.offset + 1, length);
        if (const qsizetype zero = text.indexOf('\0'); zero >= 0) text.truncate(zero);
        EXPECT_EQ(int(quint8(made[t.offset])), text.size()) << "text at " << t.offset;
        EXPECT_EQ(made.mid(t.offset + 1, text.size()), text) << "text at " << t.offset;
        EXPECT_EQ(made.mid(t.offset + 1 + text.size(), t.capacity - text.size()),
                  QByteArray(t.capacity - text.size(), '\0'))
            << "text at " << t.offset;
    }
    for (const IndexSlot &slot : kIndexes) {
        const qint32 v = indexAt(original, slot.offset);
        EXPECT_EQ(indexAt(made, slot.offset), v >= 0 && v < slot.items ? v : -1) << "index at " << slot.offset;
    }
    for (const int o : flagOffsets()) EXPECT_EQ(int(made[o]), original[o] != '\0' ? 1 : 0) << "flag at " << o;
}

TEST_F(OutsideTextTest, MakeTakesBackWhatShowJsonPrints) {
    std::mt19937 random(3129);
    const QString made = folder.path() + "/made.dan";
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const QByteArray original = generatedRecord(random);
        const QString path = write("original.dan", original);
        const Outcome json = run({"show", "--json", path});
        ASSERT_EQ(json.exit, 0) << json.err.toStdString();
        QFile::remove(made);
        const Outcome back = runWithInput({"make", "-", "-o", made}, json.out.toUtf8());
        ASSERT_EQ(back.exit, 0) << back.err.toStdString() << json.out.toStdString();
        expectSameDefinedSlots(original, fileBytes(made));
    }
}

// The module of the report: an old firmware's "F" in its phone numbers, a
// stray escape in an event code, a list index past its list's end.
TEST_F(OutsideTextTest, MakeTakesAValueTheWindowWouldNotType) {
    Record r = templateRecord();
    r.text(0, "+4804129671F").text(234, "\x1b" "A").index(192, 150);
    const QString path = write("stary.dan", r.bytes());
    const Outcome json = run({"show", "--json", path});
    ASSERT_EQ(json.exit, 0);
    EXPECT_TRUE(json.out.contains(QString::fromUtf8("\"MaskEdit2\": \"+4804129671F\""))) << json.out.toStdString();
    EXPECT_TRUE(json.out.contains(QString::fromUtf8("\"IN8\": \"\\u001bA\""))) << json.out.toStdString();
    EXPECT_TRUE(json.out.contains(QString::fromUtf8("\"CzasBlok\": -1"))) << json.out.toStdString();
    const QString made = folder.path() + "/kopia.dan";
    const Outcome back = runWithInput({"make", "-", "-o", made}, json.out.toUtf8());
    ASSERT_EQ(back.exit, 0) << back.err.toStdString();
    const QByteArray bytes = fileBytes(made);
    EXPECT_EQ(bytes.mid(0, 13), QByteArray("\x0c+4804129671F"));
    EXPECT_EQ(bytes.mid(234, 3), QByteArray("\x02\x1b" "A"));
    EXPECT_EQ(bytes.mid(192, 4), QByteArray("\xff\xff\xff\xff"));

    // A number past the list's end, given in JSON, is kept as given.
    QString changed = json.out;
    changed.replace(QStringLiteral("\"CzasBlok\": -1"), QStringLiteral("\"CzasBlok\": 150"));
    ASSERT_EQ(runWithInput({"make", "-", "-o", made}, changed.toUtf8()).exit, 0);
    EXPECT_EQ(fileBytes(made).mid(192, 4), QByteArray("\x96\x00\x00\x00", 4));
}

TEST_F(OutsideTextTest, MakeReadsUtf16WithAByteOrderMark) {
    Record r = templateRecord();
    // "ąć", "‚" (U+201A: in UTF-16LE the bytes 1A 20, a Ctrl+Z to a reader in
    // Windows' text mode), ESC
    r.text(137, QByteArray(20, '\0')).text(137, "+48\xb9\xe6\x82\x1b" "F");
    const QString path = write("szablon.dan", r.bytes());
    const QString json = run({"show", "--json", path}).out;
    ASSERT_FALSE(json.isEmpty());

    // As Windows PowerShell 5.1 writes "zb40ctl show --json > plik.json".
    QStringEncoder littleEndian(QStringConverter::Utf16LE);
    QStringEncoder bigEndian(QStringConverter::Utf16BE);
    const QByteArray le = QByteArray("\xff\xfe") + QByteArray(littleEndian.encode(json));
    const QByteArray be = QByteArray("\xfe\xff") + QByteArray(bigEndian.encode(json));
    const QByteArray utf8Bom = QByteArray("\xef\xbb\xbf") + json.toUtf8();
    for (const QByteArray &input : {le, be, utf8Bom}) {
        const QString made = folder.path() + "/made.dan";
        QFile::remove(made);
        const Outcome back = run({"make", write("plik.json", input), "-o", made});
        ASSERT_EQ(back.exit, 0) << back.err.toStdString();
        EXPECT_EQ(fileBytes(made), r.bytes());
        // The same through a pipe ("Get-Content plik.json | zb40ctl make -").
        QFile::remove(made);
        const Outcome piped = runWithInput({"make", "-", "-o", made}, input);
        ASSERT_EQ(piped.exit, 0) << piped.err.toStdString();
        EXPECT_EQ(fileBytes(made), r.bytes());
    }

    // Cut in the middle of a character, or a surrogate without its pair.
    const QString cut = write("ucięty.json", le.left(le.size() - 1));
    const Outcome refused = run({"make", cut, "-o", folder.path() + "/x.dan"});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_EQ(refused.err, "zb40ctl: make: " + cut +
                               QString::fromUtf8(": tekst zaczyna się znacznikiem UTF-16, ale nie jest poprawnym UTF-16; "
                                                 "podaj obiekt, jaki wypisuje „zb40ctl show --json”.\n"));
    const QString lone = write("samotny.json", QByteArray("\xff\xfe{\0\0\xd8}\0", 8));
    EXPECT_EQ(run({"make", lone, "-o", folder.path() + "/x.dan"}).exit, 2);
    EXPECT_FALSE(QFile::exists(folder.path() + "/x.dan"));
}

TEST_F(OutsideTextTest, ShowWritesToAFileThatMakeReadsBack) {
    const QString source = write("szablon.dan", templateRecord().bytes());
    const QString jsonPath = folder.path() + "/ustawienia.json";
    const Outcome shown = run({"show", "--json", source, "-o", jsonPath});
    ASSERT_EQ(shown.exit, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, QString::fromUtf8("Ustawienia wypisane do pliku ") + jsonPath + "\n");
    EXPECT_EQ(QString::fromUtf8(fileBytes(jsonPath)), run({"show", "--json", source}).out);
    const QString made = folder.path() + "/kopia.dan";
    ASSERT_EQ(run({"make", jsonPath, "-o", made}).exit, 0);
    EXPECT_EQ(fileBytes(made), templateRecord().bytes());

    // The report too; a file that cannot be written is refused.
    const QString reportPath = folder.path() + "/ustawienia.txt";
    ASSERT_EQ(run({"show", source, "--output", reportPath}).exit, 0);
    EXPECT_EQ(QString::fromUtf8(fileBytes(reportPath)), run({"show", source}).out);
    const Outcome refused = run({"show", source, "-o", folder.path() + "/brak/x.json"});
    EXPECT_EQ(refused.exit, 3) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.startsWith("zb40ctl: Nie można zapisać pliku " + folder.path() + "/brak/x.json: "))
        << refused.err.toStdString();
}

} // namespace

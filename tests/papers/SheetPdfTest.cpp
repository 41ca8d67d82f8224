// The settings sheet as a PDF: its text as a reader extracts it, and its save
// against what an installer's disk may hold.
#include "papers/SheetDocument.h"
#include "papers/SheetPdf.h"
#include "platform/DiskWrites.h"

#include "FileBytes.h"
#include "FullDisk.h"
#include "PdfText.h"
#include "SettingsSamples.h"
#include "UnwritablePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace zb40 {
namespace {

// Fixed values keep the extracted text the same from run to run. The pins are, in order, PIN 1,
// the change flag, PIN 2 and PIN 3; showPins is left at its default, which prints dots.
SheetRequest fixedRequest() {
    SheetRequest request;
    request.origin = "plik ustawień próba.dan";
    request.moduleVersion = "25";
    request.printedAt = "16.12.2026 12:00";
    request.pins = SheetPins{"12ab", true, "1111", "2222"};
    return request;
}

// The name is the same at each call, so a second call with the same folder replaces the first PDF;
// its text has to be read before that.
QString writePdf(const QTemporaryDir &dir, const SettingsSheet &sheet) {
    const QString path = dir.filePath(QStringLiteral("karta.pdf"));
    saveSheetPdf(sheet, path);
    return path;
}

// The unusual sample: Polish letters in codes, a list with no selection, an
// empty phone box, a code with a blank.
TEST(SheetPdf, TextOfTheUnusualSampleIsTheHandWrittenSheet) {
    QTemporaryDir dir;
    const QStringList lines =
        zb40test::pdfLines(writePdf(dir, settingsSheet(zb40test::unusualSettings(), fixedRequest())));
    // pdfLines drops empty lines and narrows runs of blanks, so a table row becomes label, code
    // and the two yes/no columns with single spaces between. The blank in the test code shows as
    // "T_", the empty phone box as a dash and the list without a selection as "(brak wyboru)".
    const QStringList expected{
        "Karta ustawień modułu ZB40",
        "Źródło ustawień: plik ustawień próba.dan",
        "Wersja oprogramowania modułu: 25",
        "Data wydruku: 16.12.2026 12:00",
        "Dane modułu ZB40",
        "Główny tel. progr.: +48601000310",
        "PIN 1: ••••",
        "Zmiana PIN: tak",
        "PIN 2: ••••",
        "PIN 3: ••••",
        "Numer centrum SMS: +48601000311",
        "Sieć: ERA",
        "Dodatkowe telefony programujące",
        "Pierwszy: +48602000000",
        "Drugi: —",
        "Telefony odbiorcze",
        "Tel. główny SMS: +48000484812",
        "Tel. CLIP: +48604000000",
        "Tel. dodat. SMS: +48605000000",
        "Tel. klienta: +48606000000",
        "Funkcje testu okresowego",
        "Rodzaj sygnału: CLIP",
        "bez potw.: tak",
        "Rodzaj testu SMS: Pomiar mocy",
        "Kod testu okresowego: T_",
        "Okres testu: 24 h. 45 min.",
        "Funkcje SMS",
        "Limit SMS: 99 szt.",
        "Czas ograniczenia: 196 min.",
        "Czas blokady wejść: 2 min.",
        "Czas przełączenia na numer dodatkowy: (brak wyboru)",
        "Opóźn. sygn. zasil.: 0 h. 15 min.",
        "Funkcje CLIP",
        "Czas trwania CLIP: 9 s.",
        "Ilość prób: 7 szt.",
        "Okres prób: 8 s.",
        "Czas wybierania nr.: 6 s.",
        "Stan przekaźników",
        "Pk1: Zw.",
        "Pk2: Zw.",
        "Sygn. awarii: tak",
        "Strona 1 z 2",
        "Karta ustawień modułu ZB40",
        "Kody zdarzeń",
        "Zdarzenie Kod Na tel. główny SMS Na tel. klienta",
        "Niski poziom napięcia akum. ąĆ nie tak",
        "Awaria zasil. zewn. żź tak nie",
        "Powrót zasil. zewnętrznego ZP nie tak",
        "Wejście 1: rozwarcie B1 tak nie",
        "Wejście 1: zwarcie Q1 tak nie",
        "Wejście 2: rozwarcie A2 tak nie",
        "Wejście 2: zwarcie P2 tak nie",
        "Wejście 3: rozwarcie A3 tak nie",
        "Wejście 3: zwarcie P3 tak nie",
        "Wejście 4: rozwarcie A4 tak nie",
        "Wejście 4: zwarcie P4 tak nie",
        "Wejście 5: rozwarcie A5 tak nie",
        "Wejście 5: zwarcie P5 tak nie",
        "Wejście 6: rozwarcie A6 tak nie",
        "Wejście 6: zwarcie P6 tak nie",
        "Wejście 7: rozwarcie A7 tak nie",
        "Wejście 7: zwarcie P7 tak nie",
        "Wejście 8: rozwarcie B8 tak nie",
        "Wejście 8: zwarcie Q8 tak nie",
        "Sabotaż SS nie tak",
        "Sabotaż: powrót RS nie tak",
        "Dane obiektu",
        "Obiekt: ________________________________________",
        "Adres obiektu: ________________________________________",
        "Numer karty SIM modułu: ________________________________________",
        "Numer abonenta w stacji monitorowania: ________________________________________",
        "Firma instalatora: ________________________________________",
        "Uwagi:",
        "____________________________________________________________________________________________________________",
        "____________________________________________________________________________________________________________",
        "____________________________________________________________________________________________________________",
        "____________________________________________________________________________________________________________",
        ".............................. ..............................",
        "Podpis instalatora Podpis klienta",
        "Strona 2 z 2",
    };
    // Joined into one string, the comparison covers order and number of lines too, and a mismatch
    // is reported as a line-by-line difference. If pdftotext fails, its single placeholder line
    // appears here.
    EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(SheetPdf, PinsArePrintedOnlyWhenAskedFor) {
    QTemporaryDir dir;
    SheetRequest request = fixedRequest();
    // Default settings are enough, because the pins come from the request and not from the
    // module's settings.
    const QStringList hidden = zb40test::pdfLines(writePdf(dir, settingsSheet(ModuleSettings{}, request)));
    EXPECT_TRUE(hidden.contains("PIN 1: ••••"));
    EXPECT_FALSE(hidden.join('\n').contains("12ab"));
    EXPECT_FALSE(hidden.join('\n').contains("2222"));

    // The same request is used again with this one flag changed, so a difference between the two
    // sheets comes from the flag.
    request.showPins = true;
    const QStringList shown = zb40test::pdfLines(writePdf(dir, settingsSheet(ModuleSettings{}, request)));
    // contains() on a list compares whole lines, so each PIN must stand beside its own label with
    // nothing after it.
    for (const char *line : {"PIN 1: 12ab", "PIN 2: 1111", "PIN 3: 2222"}) EXPECT_TRUE(shown.contains(line)) << line;
    EXPECT_FALSE(shown.join('\n').contains("••••"));
}

// Text from a damaged file reaches the page without its control characters
// and without being read as markup.
TEST(SheetPdf, ControlCharactersAndMarkupInValuesArePrintedAsText) {
    QTemporaryDir dir;
    ModuleSettings s;
    s.MaskEdit2 = "+48<b>\x01&amp;"; // a C0 control character
    // These two bytes are the UTF-8 form of U+0081, one character, so one replacement mark is
    // expected for them.
    s.Prog1 = "+48\xC2\x81"; // a C1 control character
    // An opening bracket that is never closed: read as markup, it could swallow the text after it,
    // so the row below must still show its two columns.
    s.LB = "<i";
    const QStringList lines = zb40test::pdfLines(writePdf(dir, settingsSheet(s, fixedRequest())));
    // The control character turns into U+FFFD, while <b> and &amp; stay letter for letter: neither
    // the tag nor the entity has been interpreted.
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Główny tel. progr.: +48<b>\uFFFD&amp;")));
    EXPECT_TRUE(lines.contains("Niski poziom napięcia akum. <i tak nie"));
    // The number has nine places after +48. The replaced character takes one and the other eight
    // are shown as underscores.
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Pierwszy: +48\uFFFD________")));
}

// The site's data is the installer's own text: at its longest, with markup,
// line breaks and no blank to wrap at, it stays on the station's page, in its
// lines, and each page still holds all it shows.
TEST(SheetPdf, TheLongestSiteTextsKeepThePagesLayout) {
    SheetRequest request = fixedRequest();
    // A wide letter with no blank anywhere, so the line can be broken only inside the word.
    const std::string longest(kSheetSiteMaxLength, 'W');
    std::string words;
    while (words.size() + 6 <= kSheetSiteMaxLength) words += "Łódź ";
    // The three escaped bytes are U+2028, a line separator. It counts as one character, so with
    // one M fewer this text is exactly at the limit.
    request.site = {longest, words, "+48 601\n<b>&amp;", "\xE2\x80\xA8" + std::string(kSheetSiteMaxLength - 1, 'M'),
                    longest};
    const SettingsSheet sheet = settingsSheet(zb40test::unusualSettings(), request);

    // The writer serves as the device the pages are measured against; this test paints nothing to
    // it, so the buffer is never opened.
    QBuffer nowhere;
    QPdfWriter writer(&nowhere);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    // A4 less 15 mm on each side is 180 x 267 mm, at 300 dpi about 2126 x 3154 pixels. The
    // resolution here has to match the writer's, or the documents would be compared with a page of
    // another scale.
    const QSize page = writer.pageLayout().paintRectPixels(300).size();
    for (int p = 0; p < 2; ++p) {
        const auto document = sheetPageDocument(sheet, p, writer);
        // Room for the page number below the text.
        EXPECT_LT(document->size().height(), page.height() * 0.95) << "page " << p + 1;
        // Text that could not be wrapped would make the document wider than the page.
        EXPECT_LE(document->size().width(), page.width()) << "page " << p + 1;
    }

    QTemporaryDir dir;
    const QStringList lines = zb40test::pdfLines(writePdf(dir, sheet));
    // This heading is the first line under the title of the second page, so the title stands one
    // line before it and the first page's number two lines before.
    const qsizetype second = lines.indexOf("Kody zdarzeń");
    // Also catches the -1 of a missing heading, before the index is used to cut the list.
    ASSERT_GT(second, 1);
    EXPECT_EQ(lines.value(second - 2), "Strona 1 z 2");
    EXPECT_EQ(lines.value(second - 1), "Karta ustawień modułu ZB40");
    EXPECT_EQ(lines.back(), "Strona 2 z 2");
    // Exactly two page numbers in the whole text: none is missing or printed twice.
    EXPECT_EQ(lines.count("Strona 1 z 2") + lines.count("Strona 2 z 2"), 2);
    // Lines are joined without a separator and the blanks removed, so a text wrapped over several
    // lines can be found again as one run.
    QString text = lines.mid(second).join("");
    text.remove(' ');
    EXPECT_TRUE(text.contains(QString(100, 'W'))) << text.toStdString();
    // The blank after +48 was removed just above; the line break in the value has become U+FFFD
    // instead of starting a new line.
    EXPECT_TRUE(text.contains(QString::fromUtf8("+48601\uFFFD<b>&amp;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\uFFFD") + QString(99, 'M'))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("ŁódźŁódźŁódź")));
    // Looks at the lines before the second page's heading, where a run of W could come only from
    // the site's data.
    EXPECT_FALSE(lines.mid(0, second).join("").contains("WWW")) << "the site's data is on the station's page";
}

// A failed save: one message naming the file, the old file as it was, and no
// new file left beside it.
class SheetPdfSave : public ::testing::Test {
protected:
    // Runs a save that must fail and checks what it leaves behind. A null `old` means there are no
    // earlier bytes to compare; an empty `reason` accepts whatever reason the system gives, since
    // the message is compared by its beginning.
    void expectFailure(const std::function<void()> &save, const QString &target, const QByteArray &old,
                       const char *reason) {
        try {
            save();
            // Reached only when the save raised nothing.
            ADD_FAILURE() << "the save went through";
        } catch (const SheetSaveError &e) {
            EXPECT_TRUE(e.message().startsWith("Nie można zapisać karty ustawień do pliku " +
                                               QDir::toNativeSeparators(target) + ": " + reason))
                << e.message().toStdString();
        }
        QFile file(target);
        if (!old.isNull()) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), old);
        }
        // Hidden entries are listed too, because a replacement's temporary file has a name
        // starting with a dot and would otherwise go unnoticed.
        const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // One entry exactly: this proves both that the target is still there and that nothing was
        // left beside it.
        EXPECT_EQ(left, QStringList{QFileInfo(target).fileName()});
    }

    // A member, so each test gets its own empty folder, and it outlives the objects a test creates
    // on that folder.
    QTemporaryDir dir;
    const SettingsSheet sheet = settingsSheet(ModuleSettings{}, fixedRequest());
};

TEST_F(SheetPdfSave, OnAFullDiskTheOldFileStays) {
    const QString target = dir.filePath("karta.pdf");
    const QByteArray old = "%PDF-1.4 the old sheet";
    zb40test::writeAll(target, old);
    FullDisk full(1000); // room for a part of the new file only
    // Declared after the disk it points to, so it is destroyed first and the override never refers
    // to a disk that is gone.
    platform::DiskWritesOverride onFullDisk(full);
    expectFailure([&] { saveSheetPdf(sheet, target); }, target, old, "");
}

TEST_F(SheetPdfSave, AFolderInPlaceOfTheFileIsRefused) {
    const QString target = dir.filePath("karta.pdf");
    ASSERT_TRUE(QDir(dir.path()).mkdir("karta.pdf"));
    // The null array skips the comparison of contents, as a folder has no bytes to read; the
    // listing then expects the folder's own name.
    expectFailure([&] { saveSheetPdf(sheet, target); }, target, {}, "to nie jest zwykły plik, tylko katalog");
    EXPECT_TRUE(QFileInfo(target).isDir());
}

TEST_F(SheetPdfSave, AFolderWithoutPermissionKeepsTheOldFile) {
    const QString target = dir.filePath("karta.pdf");
    const QByteArray old = "%PDF-1.4 the old sheet";
    zb40test::writeAll(target, old);
    UnwritablePath locked(dir.path());
    // Permissions do not stop every user, root for one; the test would then expect a failure that
    // cannot happen, so it is skipped.
    if (!locked.ok()) GTEST_SKIP() << "this system cannot make a folder unwritable";
    expectFailure([&] { saveSheetPdf(sheet, target); }, target, old, "");
}

TEST(SheetPdf, ASavedSheetReplacesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString target = dir.filePath("karta.pdf");
    // If the sheet were written over these bytes without cutting the file, the rest of the x's
    // would follow the PDF and the check of its ending would fail.
    zb40test::writeAll(target, QByteArray(200000, 'x')); // longer than the sheet
    saveSheetPdf(settingsSheet(ModuleSettings{}, fixedRequest()), target);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // trimmed() allows for a line end after the marker.
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // The header and the ending do not prove a readable file, so the text is extracted once more.
    EXPECT_TRUE(zb40test::pdfLines(target).contains("Kody zdarzeń"));
}

} // namespace
} // namespace zb40

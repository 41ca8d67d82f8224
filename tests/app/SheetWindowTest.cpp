// The settings sheet and the guide in the window: Ctrl+P and the visible
// button open the print preview, which saves a PDF through its file dialog;
// the history's sheet names its entry; F1 opens the guide.
#include "app/HistoryDialog.h"
#include "app/SheetWindow.h"
#include "app/fields/FlagBox.h"
#include "app/fields/MaskedEdit.h"
#include "files/ModuleBackups.h"
#include "files/ProgrammingHistory.h"
#include "core/ParameterFrame.h"
#include "core/SettingsSheet.h"

#include "CanonicalFrame.h"
#include "PdfText.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace zb40 {
namespace {

// Runs `step` on the next modal widget other than `current` once it is up.
// Polls gently; gives up after a minute, closing whatever is modal.
void onNextModal(const std::function<void(QWidget *)> &step, QWidget *current = nullptr) {
    auto *timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, step, current] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != current && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        } else if (++*waited > 1200) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
            if (modal) modal->close();
        }
    });
    timer->start();
}

// The next widget in the focus chain that Tab can reach.
QWidget *nextByTab(QWidget *from) {
    QWidget *next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}

// Types the file's name into the dialog's name box, as the installer does
// (what selectFile() puts there can be replaced while the dialog lists the folder).
void typeFileName(QFileDialog *files, const QString &path) {
    files->setDirectory(QFileInfo(path).absolutePath());
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QFileInfo(path).fileName());
}

class SheetWindowTest : public WindowTest {
protected:
    QString pdfPath() const { return folder.filePath("karta.pdf"); }

    // Does `open` (a key or a click that brings up the print preview over
    // `opener`), ticks "Drukuj kody PIN" when `withPins`, saves the sheet as
    // pdfPath() through "Zapisz jako PDF…" and closes the preview. Returns
    // whether the preview came up; `dialogFolder` gets the file dialog's folder.
    bool savePdfThroughPreview(const std::function<void()> &open, QWidget *opener = nullptr, bool withPins = false,
                               QString *dialogFolder = nullptr) {
        bool sawPreview = false;
        onNextModal(
            [&](QWidget *modal) {
                auto *preview = qobject_cast<QPrintPreviewDialog *>(modal);
                ASSERT_NE(preview, nullptr);
                sawPreview = true;
                if (withPins) preview->findChild<QAction *>("DrukujPin")->setChecked(true);
                onNextModal(
                    [&](QWidget *d) {
                        auto *files = qobject_cast<QFileDialog *>(d);
                        ASSERT_NE(files, nullptr);
                        if (dialogFolder) *dialogFolder = files->directory().absolutePath();
                        typeFileName(files, pdfPath());
                        QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
                    },
                    preview);
                preview->findChild<QAction *>("ZapiszPdf")->trigger();
                preview->reject();
            },
            opener);
        open();
        return sawPreview;
    }
};

TEST_F(SheetWindowTest, CtrlPSavesTheWindowsSettingsAsAPdfWithPinsHidden) {
    showActive();
    w->MaskEditKlient->setValue("+48606123456");
    w->OldPIN->setValue("4791");
    QString dialogFolder;
    ASSERT_TRUE(savePdfThroughPreview([&] { QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier); }, nullptr,
                                      false, &dialogFolder));
    EXPECT_EQ(dialogFolder, QDir(w->settingsDialogFolder()).absolutePath());
    const QStringList lines = zb40test::pdfLines(pdfPath());
    EXPECT_EQ(lines.value(0), "Karta ustawień modułu ZB40");
    EXPECT_EQ(lines.value(1), "Źródło ustawień: bieżące ustawienia okna programu");
    EXPECT_TRUE(lines.contains("Tel. klienta: +48606123456")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("PIN 1: ••••"));
    EXPECT_FALSE(lines.join('\n').contains("4791"));
    // The window has no site data: the station's lines are left to fill in by hand.
    const QString blank(40, '_');
    for (const char *label : {"Obiekt", "Adres obiektu", "Numer karty SIM modułu", "Numer abonenta w stacji monitorowania",
                              "Firma instalatora"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(label) + ": " + blank)) << label;
    EXPECT_EQ(lines.back(), "Strona 2 z 2");
}

TEST_F(SheetWindowTest, TheVisibleButtonOpensThePreviewAndPrintsPinsOnRequest) {
    showActive();
    w->OldPIN->setValue("4791");
    w->CheckBox1->setChecked(true);
    w->NewPIN->setValue("1357");
    auto *button = w->findChild<QPushButton *>("ButtonKarta");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), kSheetButtonCaption);
    EXPECT_EQ(button->accessibleName(), kSheetButtonCaption);
    // The caption fits its button.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->contentsRect().width());
    ASSERT_TRUE(savePdfThroughPreview([&] { QTest::mouseClick(button, Qt::LeftButton); }, nullptr, true));
    const QStringList lines = zb40test::pdfLines(pdfPath());
    for (const char *line : {"PIN 1: 4791", "Zmiana PIN: tak", "PIN 3: 1357"}) EXPECT_TRUE(lines.contains(line)) << line;
}

TEST_F(SheetWindowTest, TheSheetButtonFollowsHistoryInTheTabOrder) {
    auto *sheet = w->findChild<QPushButton *>("ButtonKarta");
    auto *help = w->findChild<QPushButton *>("ButtonPomoc");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(nextByTab(w->ButtonHistoria), sheet);
    EXPECT_EQ(nextByTab(w->Button1), help);
    EXPECT_EQ(help->accessibleName(), kHelpButtonCaption);
    EXPECT_LE(help->fontMetrics().horizontalAdvance(help->text()), help->contentsRect().width());
}

TEST_F(SheetWindowTest, TheHistorysSheetNamesItsEntry) {
    const std::string frame = testing_support::canonicalFrame();
    const QDateTime when(QDate(2026, 12, 16), QTime(10, 15, 2));
    HistoryRecorder recorder = HistoryRecorder::begin(moduleBackupFolder(), QByteArray::fromStdString(frame),
                                                      QByteArray::fromStdString(frame), "COM3", when);
    recorder.finish({WriteEnd::Verified});
    showActive();
    HistoryDialog *dialog = w->historyDialog();
    dialog->reload();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->Lista->setCurrentItem(dialog->Lista->topLevelItem(0));
    auto *button = dialog->findChild<QPushButton *>("ButtonKarta");
    ASSERT_NE(button, nullptr);
    const bool sawPreview = savePdfThroughPreview([&] { QTest::mouseClick(button, Qt::LeftButton); }, dialog);
    dialog->close();
    ASSERT_TRUE(sawPreview);
    const QStringList lines = zb40test::pdfLines(pdfPath());
    EXPECT_EQ(lines.value(1), "Źródło ustawień: wpis historii programowania z 16.12.2026 10:15:02, port COM3");
    EXPECT_EQ(lines.value(2), "Wynik programowania: zaprogramowano i sprawdzono (karta: stan po programowaniu)");
    EXPECT_EQ(lines.value(3), "Wersja oprogramowania modułu: 25");
    EXPECT_TRUE(lines.contains("PIN 1: ••••"));
    EXPECT_TRUE(lines.contains("Sieć: IDEA"));
}

// The module version on the window's sheet belongs to the settings shown:
// a read's, and none once a file is loaded over them.
TEST_F(SheetWindowTest, TheWindowsSheetGivesTheVersionOfTheModuleWhoseSettingsItShows) {
    const auto versionLine = [&] {
        for (const SheetLine &line : windowSheet(*w, false).header)
            if (line.label == kSheetModuleVersion) return line.value;
        return std::string("(none)");
    };
    std::string frame = testing_support::canonicalFrame();
    frame.replace(7, 2, "31"); // positions 8-9: version 31
    w->applyFrameReading(decodeFrame(frame));
    EXPECT_EQ(versionLine(), "31");
    w->applySettings(ModuleSettings{}, SettingsScope::FileRecord); // as "Załaduj" lays a file in
    EXPECT_EQ(versionLine(), "(none)");
}

TEST_F(SheetWindowTest, F1OpensTheGuideWithItsPictures) {
    showActive();
    QTest::keyClick(w.get(), Qt::Key_F1);
    auto *guide = w->findChild<QDialog *>("OknoInstrukcji");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->windowTitle(), "Instrukcja instalatora");
    auto *text = guide->findChild<QTextBrowser *>("TekstInstrukcji");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().startsWith("Instrukcja instalatora"));
    EXPECT_TRUE(text->toPlainText().contains("Karta ustawień"));
    for (const char *image : {"main-window.png", "history-dialog.png", "settings-sheet.png", "settings-sheet-stacja.png"}) {
        const QVariant picture = text->loadResource(QTextDocument::ImageResource, QUrl(image));
        EXPECT_TRUE(picture.isValid() && !picture.toByteArray().isEmpty()) << image;
    }
    // Every heading is a link target, under the name its contents link uses.
    QStringList names;
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) names << it.fragment().charFormat().anchorNames();
    for (const char *anchor : {"karta-ustawień", "pliki-ustawień-i-defaultdan", "komunikaty-okna-i-co-z-nimi-zrobić"})
        EXPECT_TRUE(names.contains(anchor)) << anchor;
    guide->close();
}

} // namespace
} // namespace zb40

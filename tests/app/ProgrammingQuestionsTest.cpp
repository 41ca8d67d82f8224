// What "Programuj" asks before it sends anything, on the real window against
// the module simulator: settings of another site over a module's own, a PIN
// change, and a write whose state before cannot be kept in the history.
#include "FrameText.h"
#include "LinkedWindowFixture.h"

#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "core/ModuleSettings.h"
#include "files/SettingsFile.h"

#include <QFile>

using namespace zb40;
using zb40test::SimulatorProcess;
using zb40test::withText;

namespace {

const QByteArray kReadRequest("#*OD#\n");
const QByteArray kWriteRequest("#*ZP#");
const QString kWriteDone = QString::fromUtf8("Programowanie zakończone !");
const QString kNothingWritten = QString::fromUtf8("Modułu nie zaprogramowano");

QByteArray at(const QByteArray &frame, int first, int count) { return frame.mid(first - 1, count); }

// The simulator's own module: site B, "Tel. klienta" +48500100206 and
// "Główny tel. progr." +48500100200.
QByteArray siteB() { return SimulatorProcess::builtInFrame(); }

// A module never programmed for a site: both numbers as the program's default
// or as nothing at all.
QByteArray newModule(const QByteArray &digits) { return withText(withText(siteB(), 159, digits), 231, digits); }

// Site A's settings, as the last session left them in default.dan.
ModuleSettings siteA() {
    ModuleSettings s;
    s.MaskEditKlient = "+48606000001";
    s.MaskEdit2 = "+48511111111";
    return s;
}

class ProgrammingQuestionsTest : public LinkedWindowTest {
protected:
    // The window starts with site A's default.dan, the module holds `frame`.
    void startWithSiteA(const QByteArray &frame, const QStringList &options = {}) {
        saveSettingsFile(folder.filePath("default.dan"), siteA());
        start(options, frame);
        if (HasFatalFailure()) return;
        ASSERT_EQ(w->MaskEditKlient->value(), "+48606000001");
        openPort();
    }
};

TEST_F(ProgrammingQuestionsTest, AnotherSitesModuleAsksNamingBothNumbersAndNieSendsOnlyTheRead) {
    startWithSiteA(siteB());
    press(w->Button1); // the watcher's OK is no answer a question has: "Nie", its default

    ASSERT_EQ(boxes.count(), 1);
    const QString question = boxes.texts().front();
    EXPECT_TRUE(question.startsWith(QString::fromUtf8(
        "Moduł na porcie COM1 ma inne numery niż ustawienia w oknie:\n"
        "Tel. klienta: w module +48500100206, w oknie +48606000001\n"
        "Główny tel. progr.: w module +48500100200, w oknie +48511111111\n\n"
        "Ustawienia w oknie pochodzą z pliku default.dan (ustawienia z ostatniego zamknięcia programu), "
        "nie z odczytu tego modułu. Może to być moduł innego obiektu.\n\n"
        "Programowanie zmieni w module:\n")))
        << question.toStdString();
    // The changes listed as the history lists them, the site numbers among them.
    EXPECT_TRUE(question.contains(QString::fromUtf8("+48500100206 → +48606000001"))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(QString::fromUtf8(
        "\n\nAby zmienić tylko niektóre ustawienia tego modułu, odczytaj go („Odczytaj”), popraw je i zaprogramuj.\n\n"
        "Zaprogramować ten moduł ustawieniami z okna?")))
        << question.toStdString();
    EXPECT_EQ(boxes.seen().front().icon, QMessageBox::Question);

    EXPECT_EQ(sim->receivedBytes(), kReadRequest);
    EXPECT_EQ(sim->heldFrame(), siteB());
    EXPECT_EQ(w->statusText(0), kNothingWritten);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(ProgrammingQuestionsTest, TakProgramsAndVerifiesAndTheSameModuleIsNotAskedAgain) {
    startWithSiteA(siteB());
    boxes.answer = QMessageBox::Yes;
    press(w->Button1);

    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.texts().front().startsWith(QString::fromUtf8("Moduł na porcie COM1 ma inne numery")));
    EXPECT_EQ(w->statusText(0), kWriteDone);
    const QByteArray held = sim->heldFrame();
    EXPECT_EQ(at(held, 231, 9), "606000001");
    EXPECT_EQ(at(held, 159, 9), "511111111");
    // Read, write, the read-back that verified it.
    EXPECT_TRUE(sim->receivedBytes().startsWith(kReadRequest + kWriteRequest));
    EXPECT_TRUE(sim->receivedBytes().endsWith(kReadRequest));

    // The module now holds the window's site: the next programming asks nothing.
    boxes.clear();
    boxes.answer = QMessageBox::Ok;
    w->MaskEditClip->setValue(QStringLiteral("+48555555555"));
    press(w->Button1);
    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(at(sim->heldFrame(), 219, 9), "555555555");
    for (const QString &text : boxes.texts())
        EXPECT_FALSE(text.contains(QString::fromUtf8("ma inne numery"))) << text.toStdString();
}

TEST_F(ProgrammingQuestionsTest, ANewModuleIsProgrammedWithoutAQuestion) {
    for (const QByteArray digits : {QByteArray("000000000"), QByteArray("         ")}) {
        SCOPED_TRACE(digits.toStdString());
        startWithSiteA(newModule(digits));
        if (HasFatalFailure()) return;
        press(w->Button1);
        EXPECT_EQ(w->statusText(0), kWriteDone);
        EXPECT_EQ(at(sim->heldFrame(), 231, 9), "606000001");
        EXPECT_EQ(boxes.count(), 0) << boxes.texts().join('|').toStdString();
        w.reset();
    }
}

TEST_F(ProgrammingQuestionsTest, AModuleReadThenEditedIsProgrammedWithoutAQuestion) {
    startWithSiteA(siteB());
    press(w->Button34);
    ASSERT_EQ(w->MaskEditKlient->value(), "+48500100206");
    // Even its site numbers, edited by hand, are the installer's own choice.
    w->MaskEditKlient->setValue(QStringLiteral("+48606000009"));
    w->CzasPrzel->setIndex(9);
    press(w->Button1);

    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(at(sim->heldFrame(), 231, 9), "606000009");
    EXPECT_EQ(at(sim->heldFrame(), 10, 2), "0A");
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join('|').toStdString();
}

TEST_F(ProgrammingQuestionsTest, AFileLoadedOverAReadIsAskedAboutAndNamed) {
    // A settings file loaded over a module's read counts as the file's.
    const QString file = folder.filePath("obiekt.dan");
    ModuleSettings other = siteA();
    other.MaskEdit2 = "+48500100200"; // only "Tel. klienta" differs
    saveSettingsFile(file, other);
    start({}, siteB());
    openPort();
    press(w->Button34);
    w->OpenDialog1FileName = file;
    w->Odczyt();
    press(w->Button1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts().front().startsWith(QString::fromUtf8(
        "Moduł na porcie COM1 ma inne numery niż ustawienia w oknie:\n"
        "Tel. klienta: w module +48500100206, w oknie +48606000001\n\n"
        "Ustawienia w oknie pochodzą z pliku obiekt.dan, nie z odczytu tego modułu.")))
        << boxes.texts().front().toStdString();
    EXPECT_EQ(sim->heldFrame(), siteB());
}

TEST_F(ProgrammingQuestionsTest, AReadOfAnotherModuleOnTheCableIsAskedAbout) {
    // Site A's module read on COM1; then site B's module, linked as COM2.
    const QByteArray siteAModule = withText(withText(siteB(), 231, "606000001"), 159, "511111111");
    start({}, siteAModule);
    SimulatorProcess second(SimulatorProcess::Options{2, {}, siteB(), false});
    QString error;
    ASSERT_TRUE(second.start(&error)) << error.toStdString();
    ASSERT_TRUE(QFile::link(second.slavePath(), sim->portDir() + "/COM2"));
    openPort();
    press(w->Button34);
    ASSERT_EQ(w->MaskEditKlient->value(), "+48606000001");
    chooseEntry(1); // "2"
    openPort();
    ASSERT_EQ(w->VaComm1->DeviceName(), "COM2");
    boxes.clear();
    press(w->Button1);

    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts().front().startsWith(QString::fromUtf8(
        "Moduł na porcie COM2 ma inne numery niż ustawienia w oknie:\n"
        "Tel. klienta: w module +48500100206, w oknie +48606000001\n"
        "Główny tel. progr.: w module +48500100200, w oknie +48511111111\n\n"
        "Ustawienia w oknie pochodzą z odczytu modułu o innych numerach, nie z odczytu tego modułu.")))
        << boxes.texts().front().toStdString();
    EXPECT_EQ(second.heldFrame(), siteB());
    EXPECT_EQ(w->statusText(0), kNothingWritten);
}

TEST_F(ProgrammingQuestionsTest, APinChangeStatesItsRiskOnceAndNieSendsOnlyTheRead) {
    startWithSiteA(newModule("000000000"));
    w->CheckBox1->setValue(true);
    w->OperPIN->setValue(QStringLiteral("1234"));
    w->NewPIN->setValue(QStringLiteral("4321"));
    press(w->Button1);

    const QString question = QString::fromUtf8(
        "Zaznaczono „Zmiana PIN”. Przy następnym uruchomieniu moduł poda karcie SIM dotychczasowy PIN karty SIM "
        "(pole „PIN 2”: 1234), a potem ustawi kartę SIM i moduł na docelowy PIN modułu i karty SIM "
        "(pole „PIN 3”: 4321).\n\n"
        "Jeśli 1234 nie jest PIN-em tej karty SIM, karta się zablokuje: odblokuje ją dopiero kod PUK, "
        "a do tego czasu moduł nie nadaje zdarzeń.\n\n"
        "Do ponownego uruchomienia modułu odczytuje go dotychczasowy PIN modułu (pole „PIN 1”).\n\n"
        "Zaprogramować moduł ze zmianą PIN?");
    EXPECT_EQ(boxes.texts(), QStringList{question});
    EXPECT_EQ(sim->receivedBytes(), kReadRequest);
    EXPECT_EQ(sim->heldFrame(), newModule("000000000"));
    EXPECT_EQ(w->statusText(0), kNothingWritten);
    EXPECT_TRUE(w->CheckBox1->value()); // still requested for the next "Programuj"

    boxes.clear();
    boxes.answer = QMessageBox::Yes;
    press(w->Button1);
    EXPECT_EQ(boxes.texts().count(question), 1); // once
    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(at(sim->heldFrame(), 6, 2), "03");
    EXPECT_EQ(at(sim->heldFrame(), 240, 8), "12344321");
    EXPECT_FALSE(w->CheckBox1->value());
}

TEST_F(ProgrammingQuestionsTest, AHistoryThatCannotBeWrittenAsksAndNieSendsNothingPastTheRead) {
    // The user's data folder lies under a file: no history folder can be made.
    QFile blocker(dataFolder.filePath("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const ScopedEnvironment blocked("XDG_DATA_HOME", QFile::encodeName(dataFolder.filePath("plik/dane")));
    startWithSiteA(newModule("000000000"));
    press(w->Button1);

    ASSERT_EQ(boxes.count(), 1);
    const QString question = boxes.texts().front();
    EXPECT_TRUE(question.startsWith(QString::fromUtf8("Nie można zapisać pliku historii programowania ")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QString::fromUtf8(
        "\n\nStanu modułu sprzed tego programowania nie da się zapisać w historii programowania, więc po "
        "programowaniu nie będzie go można przywrócić. Do modułu jeszcze nic nie wysłano.\n\n"
        "Zaprogramować moduł bez możliwości powrotu?")))
        << question.toStdString();
    EXPECT_EQ(boxes.seen().front().icon, QMessageBox::Question);
    EXPECT_EQ(sim->receivedBytes(), kReadRequest);
    EXPECT_EQ(sim->heldFrame(), newModule("000000000"));
    EXPECT_EQ(w->statusText(0), kNothingWritten);

    // "Tak": asked again, then programmed.
    boxes.clear();
    boxes.answer = QMessageBox::Yes;
    press(w->Button1);
    EXPECT_EQ(boxes.texts().value(0), question);
    EXPECT_EQ(w->statusText(0), kWriteDone);
    EXPECT_EQ(at(sim->heldFrame(), 231, 9), "606000001");
}

} // namespace

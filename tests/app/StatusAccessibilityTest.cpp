// The status panels as assistive technology sees them: each panel's accessible
// name is the text it shows, its description says what the panel is for, and
// every new text is announced as a name change when it is written, during
// "Otwórz" and "Odczytaj" against the module simulator. Runs under X with the
// session's accessibility bus switched on.
#include "LinkedWindowFixture.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

using namespace zb40;
using zb40test::SimulatorProcess;

namespace {

// An accessibility event as it went out, with the name its object had then.
struct Announced {
    QObject *object;
    QAccessible::Event type;
    QString name;
};

std::vector<Announced> announced;

void recordAnnouncement(QAccessibleEvent *event) {
    QAccessibleInterface *iface = event->accessibleInterface();
    announced.push_back({event->object(), event->type(), iface ? iface->text(QAccessible::Name) : QString()});
}

class StatusAccessibilityTest : public LinkedWindowTest {
protected:
    void SetUp() override {
        // Qt hands changes on only while a bridge to assistive technology is
        // active: here the AT-SPI bridge of the X platform, switched on by the
        // session this test runs in (tests/support/with-accessibility-bus.sh).
        QElapsedTimer clock;
        clock.start();
        while (!QAccessible::isActive() && clock.elapsed() < 10000) QTest::qWait(20);
        ASSERT_TRUE(QAccessible::isActive()) << "no active bridge to assistive technology (platform "
                                              << QGuiApplication::platformName().toStdString() << ")";
        announced.clear();
        // Takes what the bridge would be handed.
        previous = QAccessible::installUpdateHandler(recordAnnouncement);
    }
    void TearDown() override {
        LinkedWindowTest::TearDown();
        QAccessible::installUpdateHandler(previous);
        announced.clear();
    }

    QAccessibleInterface *panel(int i) const { return QAccessible::queryAccessibleInterface(w->StatusPanels[i]); }
    std::string text(int i, QAccessible::Text kind) const {
        QAccessibleInterface *iface = panel(i);
        return iface ? iface->text(kind).toStdString() : "(no accessible interface)";
    }

    // The names announced for panel i since the last clear, in order.
    std::vector<std::string> namesAnnounced(int i) const {
        std::vector<std::string> names;
        for (const Announced &a : announced)
            if (a.object == w->StatusPanels[i] && a.type == QAccessible::NameChanged) names.push_back(a.name.toStdString());
        return names;
    }

    // Every panel's accessible name is the text it shows.
    void expectNamesAreTheTexts() {
        for (int i = 0; i < TForm1::kStatusPanels; ++i)
            EXPECT_EQ(text(i, QAccessible::Name), w->statusText(i).toStdString()) << "panel " << i;
    }

    QAccessible::UpdateHandler previous = nullptr;
};

TEST_F(StatusAccessibilityTest, PanelsAreReadByTheirTextAndEachNewTextIsAnnounced) {
    QByteArray frame = SimulatorProcess::builtInFrame();
    frame.replace(5, 2, "55");  // state: INIT
    frame.replace(7, 2, "27");  // version
    frame.replace(23, 2, "00"); // PLUS
    start({}, frame);

    // After start-up.
    const std::vector<std::string> purposes{"Komunikat", "Stan portu", "Stan modułu", "Wersja i sieć modułu"};
    for (int i = 0; i < TForm1::kStatusPanels; ++i) {
        ASSERT_NE(panel(i), nullptr) << "panel " << i;
        EXPECT_EQ(panel(i)->role(), QAccessible::StaticText) << "panel " << i;
        EXPECT_EQ(text(i, QAccessible::Description), purposes[i]) << "panel " << i;
    }
    EXPECT_EQ(text(0, QAccessible::Name), "Wybierz numer portu COM i wciśnij \"Otwórz\" !");
    EXPECT_EQ(text(1, QAccessible::Name), "Port COM zamknięty");
    expectNamesAreTheTexts();

    announced.clear();
    openPort();
    expectNamesAreTheTexts();
    EXPECT_EQ(namesAnnounced(0), std::vector<std::string>{"Wpisz PIN modułu i wybierz właściwą operację!"});
    EXPECT_EQ(namesAnnounced(1), std::vector<std::string>{"Port COM otwarty"});

    announced.clear();
    press(w->Button34); // "Odczytaj"
    expectNamesAreTheTexts();
    EXPECT_EQ(text(0, QAccessible::Name), "Ustawienia odczytane");
    EXPECT_EQ(text(2, QAccessible::Name), "  INIT");
    EXPECT_EQ(text(3, QAccessible::Name), "Wersja: 27  -  PLUS GSM");
    // Panel 0 went through the read's stages, each one announced as it came.
    const std::vector<std::string> stages = namesAnnounced(0);
    ASSERT_GE(stages.size(), 3u);
    EXPECT_EQ(stages.front(), "Oczekiwanie na odpowiedź z modułu.");
    EXPECT_EQ(std::vector<std::string>(stages.end() - 2, stages.end()),
              (std::vector<std::string>{"Weryfikacja...", "Ustawienia odczytane"}));
    ASSERT_FALSE(namesAnnounced(2).empty());
    EXPECT_EQ(namesAnnounced(2).back(), "  INIT");
    ASSERT_FALSE(namesAnnounced(3).empty());
    EXPECT_EQ(namesAnnounced(3).back(), "Wersja: 27  -  PLUS GSM");
}

} // namespace

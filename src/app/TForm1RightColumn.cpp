// The right column (periodic test, SMS, CLIP, relays, programming) and the
// status bar.
#include "app/TForm1.h"

#include "app/WindowLook.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ItemLists.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace zb40 {

using namespace look;

namespace {

constexpr int kListX = 132;     // lists of the right column
constexpr int kListWidth = 52;  // lists of numbers up to 198
constexpr int kShortWidth = 44; // hours and quarters
constexpr int kUnitGap = 4;

ListChoice *list(QWidget *parent, const QStringList &items, const char *name, int x, int y, int width) {
    auto *l = new ListChoice(items, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, width, kRowHeight);
    return l;
}

// A list with its label on the left and its unit on the right.
ListChoice *unitRow(QWidget *g, const QString &caption, const QStringList &items, const char *name, int y,
                    const QString &unit) {
    // The list is placed before its caption is made, because label() reads the list's geometry and
    // moves it right when the caption would run into it. The unit's place comes from the constants
    // alone: 132 + 52 + 4 = 188.
    ListChoice *l = list(g, items, name, kListX, y, kListWidth);
    label(g, caption, 6, y, l);
    label(g, unit, kListX + kListWidth + kUnitGap, y);
    return l;
}

// Hours list "h." and quarters list "min." side by side; returns the quarters list.
std::pair<ListChoice *, ListChoice *> durationRow(QWidget *g, const QString &caption, const char *hoursName,
                                                  const char *quartersName, int y) {
    // The pair holds hours first, quarters second. Callers must tie their fields in that order:
    // both lists have the same type, so a swap would still compile.
    ListChoice *h = list(g, items::hours(), hoursName, kListX, y, kShortWidth);
    label(g, caption, 6, y, h);
    // Places follow from the hours list: "h." at 132 + 44 + 1 = 177, the quarters list at 177 + 13
    // = 190, "min." at 190 + 44 + 1 = 235.
    const int hUnitX = kListX + kShortWidth + 1;
    label(g, QStringLiteral("h."), hUnitX, y);
    const int qx = hUnitX + 13;
    ListChoice *q = list(g, items::quarters(), quartersName, qx, y, kShortWidth);
    label(g, QStringLiteral("min."), qx + kShortWidth + 1, y, q);
    return {h, q};
}

} // namespace

// Stacks five groups at x 438 with 2 pixels between them: the first ends at 2 + 110 = 112 and the
// second starts at 114. Heights and tops are fixed numbers, so a row added to one group means a
// taller group and new tops for those below. `g` is the group being filled and `y` the current row
// inside it; both are set anew for each group that uses them.
void TForm1::buildRightColumn(QWidget *area) {
    const QString min = QStringLiteral("min.");
    const QString sec = QStringLiteral("s.");
    const QString pcs = QStringLiteral("szt.");

    GroupTest = group(area, QStringLiteral("Funkcje testu okresowego"), kTeal, kWhite, {438, 2, 262, 110});
    GroupTest->setObjectName(QStringLiteral("GroupTest"));
    QWidget *g = GroupTest;
    int y = kFirstRowY;
    // This row shares its width with a check box, so it does not use unitRow: the list ends at 94
    // + 84 = 178 and CheckBox3 starts at 180.
    RodzTest = list(g, items::testKinds(), "RodzTest", 94, y, 84);
    label(g, QStringLiteral("Rodzaj sygnału:"), 6, y, RodzTest);
    CheckBox3 = new FlagBox(QStringLiteral("bez potw."), g);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setGeometry(180, y, 80, kRowHeight);
    // Starts disabled; applySettings calls RodzTestChange last so that the box follows the test
    // kind.
    CheckBox3->setEnabled(false);
    y += kRowPitch;
    TypTest = list(g, items::testTypes(), "TypTest", 112, y, 104);
    label(g, QStringLiteral("Rodzaj testu SMS:"), 6, y, TypTest);
    y += kRowPitch;
    KodTest = new MaskedEdit(MaskTemplate::TestCode, g);
    KodTest->setObjectName(QStringLiteral("KodTest"));
    KodTest->setGeometry(kListX, y, 30, kRowHeight);
    label(g, QStringLiteral("Kod testu okresowego:"), 6, y, KodTest);
    y += kRowPitch;
    std::tie(CzasTestGodz, CzasTestKwad) =
        durationRow(g, QStringLiteral("Okres testu:"), "CzasTestGodz", "CzasTestKwad", y);
    // The caption is tied to the hours list and this one has only "min." as its label, so it needs
    // a full name of its own.
    CzasTestKwad->setAccessibleName(QStringLiteral("Okres testu, minuty"));

    GroupSms = group(area, QStringLiteral("Funkcje SMS"), kOlive, kWhite, {438, 114, 262, 138});
    GroupSms->setObjectName(QStringLiteral("GroupSms"));
    g = GroupSms;
    y = kFirstRowY;
    LimitSms = unitRow(g, QStringLiteral("Limit SMS:"), items::oneTo99(), "LimitSms", y, pcs);
    y += kRowPitch;
    LimitCzas = unitRow(g, QStringLiteral("Czas ograniczenia:"), items::even2To198(), "LimitCzas", y, min);
    y += kRowPitch;
    CzasBlok = unitRow(g, QStringLiteral("Czas blokady wejść:"), items::even2To198(), "CzasBlok", y, min);
    y += kRowPitch;
    // The caption takes two lines here: the list sits 4 pixels lower to stand beside both, and the
    // next row starts 8 pixels further down than usual.
    CzasPrzel = list(g, items::oneTo99(), "CzasPrzel", kListX, y + 4, kListWidth);
    QLabel *przel1 = label(g, QStringLiteral("Czas przełączenia"), 6, y - 2, CzasPrzel);
    QLabel *przel2 = label(g, QStringLiteral("na numer dodatkowy:"), 6, y + 11, CzasPrzel);
    przel1->setFixedHeight(14);
    przel2->setFixedHeight(14);
    label(g, sec, kListX + kListWidth + kUnitGap, y + 4);
    y += kRowPitch + 8;
    // In this pair the quarters list is CzasZas, the name without a suffix; CzasZasGodz is the
    // hours list.
    std::tie(CzasZasGodz, CzasZas) =
        durationRow(g, QStringLiteral("Opóźn. sygn. zasil.:"), "CzasZasGodz", "CzasZas", y);
    CzasZas->setAccessibleName(QStringLiteral("Opóźnienie sygnalizacji zasilania, minuty"));

    GroupClip = group(area, QStringLiteral("Funkcje CLIP"), kGreen, kWhite, {438, 254, 262, 108});
    GroupClip->setObjectName(QStringLiteral("GroupClip"));
    g = GroupClip;
    y = kFirstRowY;
    CzasPol = unitRow(g, QStringLiteral("Czas trwania CLIP:"), items::oneTo99(), "CzasPol", y, sec);
    y += kRowPitch;
    IloscProb = unitRow(g, QStringLiteral("Ilość prób:"), items::oneTo99(), "IloscProb", y, pcs);
    y += kRowPitch;
    OkresProb = unitRow(g, QStringLiteral("Okres prób:"), items::oneTo99(), "OkresProb", y, sec);
    y += kRowPitch;
    CzasClip = unitRow(g, QStringLiteral("Czas wybierania nr."), items::oneTo99(), "CzasClip", y, sec);

    GroupPrzekazniki = group(area, QStringLiteral("Stan przekaźników"), kPaleGreen, kBlack, {438, 364, 262, 62});
    GroupPrzekazniki->setObjectName(QStringLiteral("GroupPrzekazniki"));
    g = GroupPrzekazniki;
    // Captures `g` by value, so it must be defined after `g` points to GroupPrzekazniki. Each
    // relay's two buttons get a panel of their own as parent, and their places count from that
    // panel: "Rozw." at 58 stands at 40 + 58 = 98 in the group. The parameter `y` hides the outer
    // one.
    auto relay = [g](const char *panelName, int y, const char *onName, const char *offName) {
        auto *panel = new QWidget(g);
        panel->setObjectName(QLatin1String(panelName));
        panel->setGeometry(40, y, 130, kRowHeight);
        auto *on = new ChoiceButton(QStringLiteral("Zw."), panel);
        on->setObjectName(QLatin1String(onName));
        on->setGeometry(0, 0, 52, kRowHeight);
        auto *off = new ChoiceButton(QStringLiteral("Rozw."), panel);
        off->setObjectName(QLatin1String(offName));
        off->setGeometry(58, 0, 70, kRowHeight);
        return std::tuple{panel, on, off};
    };
    std::tie(PanelPk1, RadioButton1, RadioButton2) = relay("PanelPk1", kFirstRowY, "RadioButton1", "RadioButton2");
    // The buddy's parent is the panel, not `g`, so label() leaves the button where it is.
    label(g, QStringLiteral("Pk1"), 8, kFirstRowY, RadioButton1);
    std::tie(PanelPk2, RadioButton3, RadioButton4) =
        relay("PanelPk2", kFirstRowY + kRowPitch, "RadioButton3", "RadioButton4");
    label(g, QStringLiteral("Pk2"), 8, kFirstRowY + kRowPitch, RadioButton3);
    // Both rows read "Zw." and "Rozw.": the row's relay tells them apart.
    for (ChoiceButton *b : {RadioButton1, RadioButton2}) b->setAccessibleDescription(QStringLiteral("Pk1"));
    for (ChoiceButton *b : {RadioButton3, RadioButton4}) b->setAccessibleDescription(QStringLiteral("Pk2"));
    CheckBox2 = new FlagBox(g);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(184, 30, 16, 16);
    CheckBox2->setAccessibleName(QStringLiteral("Sygn. awarii"));
    label(g, QStringLiteral("Sygn."), 204, 21, CheckBox2)->setFixedHeight(14);
    label(g, QStringLiteral("awarii"), 204, 35, CheckBox2)->setFixedHeight(14);

    GroupProgramowanie = group(area, QStringLiteral("Programowanie"), kGrey, kBlack, {438, 428, 262, 68});
    GroupProgramowanie->setObjectName(QStringLiteral("GroupProgramowanie"));
    g = GroupProgramowanie;
    Button34 = button(g, QStringLiteral("Odczytaj"), "Button34", {8, 16, 116, 23});
    Button1 = button(g, QStringLiteral("Programuj"), "Button1", {134, 16, 116, 23});
    setTextColour(Button1, kRed);
    // Both buttons start disabled, and nothing in this method enables them. Button1 then shows the
    // lighter shade that setTextColour gave its disabled state.
    Button34->setEnabled(false);
    Button1->setEnabled(false);
    Postep = new QProgressBar(g);
    Postep->setObjectName(QStringLiteral("Postep"));
    // setProgress clamps to the range set here, so a position of 300 shows as a full bar at 247.
    Postep->setRange(0, 247);
    Postep->setValue(0);
    Postep->setTextVisible(false);
    Postep->setGeometry(84, 45, 168, 16);
    label(g, QStringLiteral("Postęp prog.:"), 8, 43, Postep);
}

// Has to run before the first setStatusText or statusText, which use the StatusPanels entries
// without a null check; FormCreate already writes panels 0 and 1.
void TForm1::buildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(20);
    // The smaller text, so that the last panel holds "Wersja: 25  -  PLUS GSM" whole.
    StatusBar1->setFont(smallFont());
    paint(StatusBar1, kLime, kBlack);
    setStatusBar(StatusBar1);

    struct Panel {
        int width; // 0: the rest of the bar
        Qt::Alignment align;
        const char *name;
        const char *purpose;
    };
    // The order is the panel number that setStatusText takes: "Komunikat" is 0 and "Stan portu" is
    // 1. The fixed panels take 350 + 150 + 50 = 550 pixels, and the last one gets what is left.
    const std::array<Panel, kStatusPanels> panels{{
        {350, Qt::AlignHCenter, "StatusPanel0", "Komunikat"},
        {150, Qt::AlignHCenter, "StatusPanel1", "Stan portu"},
        {50, Qt::AlignLeft, "StatusPanel2", "Stan modułu"},
        {0, Qt::AlignLeft, "StatusPanel3", "Wersja i sieć modułu"},
    }};
    for (int i = 0; i < kStatusPanels; ++i) {
        auto *l = new QLabel(StatusBar1);
        l->setObjectName(QLatin1String(panels[i].name));
        // Assistive technology reads the panel's text as its name (a label
        // without an accessible name of its own reports its text, and each new
        // text as a name change); what the panel is for is its description.
        l->setAccessibleDescription(QString::fromUtf8(panels[i].purpose));
        l->setAlignment(panels[i].align | Qt::AlignVCenter);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Plain text keeps a "<" in a message from being read as markup.
        l->setTextFormat(Qt::PlainText);
        l->setIndent(2);
        if (panels[i].width > 0) {
            l->setFixedWidth(panels[i].width);
            StatusBar1->addWidget(l);
        } else {
            // The small minimum replaces the one QLabel derives from its text, so a long text here
            // does not force the bar wider; the stretch of 1 hands this panel the remaining width.
            l->setMinimumWidth(10);
            StatusBar1->addWidget(l, 1);
        }
        StatusPanels[i] = l;
    }
}

} // namespace zb40

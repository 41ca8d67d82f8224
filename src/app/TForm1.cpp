// Construction of the main window: the design state of every control, the
// left and middle columns, the tab order, and the start-up reaction.
#include "app/TForm1.h"

#include "app/PortChooser.h"
#include "app/SheetWindow.h"

#include "app/MessageBoxes.h"
#include "app/WindowLook.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "app/fields/PortBox.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace zb40 {

using namespace look;

namespace {

MaskedEdit *phoneEdit(QWidget *parent, const char *name, int x, int y, int width = 98) {
    auto *e = new MaskedEdit(MaskTemplate::Phone, parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, width, kRowHeight);
    return e;
}

// `kind` decides what the field accepts: OldPIN is made with AnyPin, OperPIN and NewPIN with
// DigitPin.
MaskedEdit *pinEdit(QWidget *parent, MaskTemplate kind, const char *name, int x, int y) {
    auto *e = new MaskedEdit(kind, parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, 48, kRowHeight);
    return e;
}

ChoiceButton *choice(QWidget *parent, const QString &caption, const char *name, int x, int y, int width) {
    auto *b = new ChoiceButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, width, kRowHeight);
    return b;
}

} // namespace

// Needs the QCoreApplication object to exist already, as does any widget, so it can serve as the
// constructor's default argument.
QString TForm1::defaultProgramFolder() { return QCoreApplication::applicationDirPath(); }

// The order matters: buildWindow fills the control pointers that every later step relies on, and
// FormCreate comes last so that the start-up reaction meets a window with its controls, reactions
// and serial link in place.
TForm1::TForm1(const QString &programFolder, QWidget *parent) : QMainWindow(parent), programFolder_(programFolder) {
    // A new main window is a new run: boxes wait for OK again.
    setApplicationEnding(false);
    buildWindow();
    // The design defaults are those of ModuleSettings, laid into the controls
    // before any reaction is connected.
    applySettings(ModuleSettings{}, SettingsScope::Everything);
    connectReactions();
    connectSerialLink();
    addSheetControls(*this);
    addPortChooser(*this);
    watchSessionEnd();
    FormCreate();
}

// The flag keeps the shutdown reaction from running a second time here. The child widgets still
// exist at this point, since QObject deletes them only in the base class's destructor, so
// FormDestroy can still read the controls.
TForm1::~TForm1() {
    if (!formDestroyed_) FormDestroy();
}

void TForm1::buildWindow() {
    setObjectName(QStringLiteral("Form1"));
    // CustomizeWindowHint switches off the default title bar hints, so each wanted part is named.
    // The maximize button is left out, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());
    setFixedSize(kClientWidth, kClientHeight);
    paint(this, kNavy, kWhite);

    // No layout manages this area: the groups are placed by fixed coordinates relative to it, and
    // the controls by coordinates relative to their group.
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(area);

    // Created column by column, top to bottom: this is also the tab order.
    buildLeftColumn(area);
    buildMiddleColumn(area);
    buildEventGrid(area);
    buildRightColumn(area);
    buildStatusBar();

    // Only prepared here, not started. A coarse timer, Qt's default, may be off by 5 percent, 100
    // ms at this interval; the precise type keeps to the millisecond as far as the system can.
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(2000);
    Timer3->setTimerType(Qt::PreciseTimer);

    setDesignHints();
    // Reads the control pointers the builders above have set, so it has to follow all of them.
    arrangeTabOrder();
}

void TForm1::buildLeftColumn(QWidget *area) {
    // The rectangles are x, y, width, height. The buttons span 8 to 74, 80 to 146 and 152 to 218,
    // with gaps of 6, so widening one means moving those to its right.
    GroupPliki = group(area, QStringLiteral("Pliki"), kRed, kWhite, {2, 2, 224, 44});
    GroupPliki->setObjectName(QStringLiteral("GroupPliki"));
    // Three buttons share the group's width.
    Button29 = button(GroupPliki, QStringLiteral("Załaduj"), "Button29", {8, 16, 66, 23});
    Button30 = button(GroupPliki, QStringLiteral("Zapisz"), "Button30", {80, 16, 66, 23});
    ButtonHistoria = button(GroupPliki, QStringLiteral("Historia…"), "ButtonHistoria", {152, 16, 66, 23});
    setTextColour(Button29, kRed);
    setTextColour(Button30, kRed);
    setTextColour(ButtonHistoria, kRed);

    GroupPolaczenie = group(area, QStringLiteral("Ustawienia połączenia"), kSkyBlue, kBlack, {2, 48, 224, 44});
    GroupPolaczenie->setObjectName(QStringLiteral("GroupPolaczenie"));
    Port = new PortBox(GroupPolaczenie);
    Port->setObjectName(QStringLiteral("Port"));
    Port->setGeometry(68, 17, 48, kRowHeight);
    label(GroupPolaczenie, QStringLiteral("Port COM:"), 8, 17, Port);
    // The box and the text inside it are read by the label's name.
    Port->setAccessibleName(QStringLiteral("Port COM:"));
    // Used without a null check, so PortBox must already have its line edit when its constructor
    // returns.
    Port->lineEdit()->setAccessibleName(QStringLiteral("Port COM:"));
    ButtonInit = button(GroupPolaczenie, QStringLiteral("Otwórz"), "ButtonInit", {130, 16, 88, 23});

    GroupDaneModulu = group(area, QStringLiteral("Dane modułu ZB40"), kYellow, kBlack, {2, 94, 224, 130});
    GroupDaneModulu->setObjectName(QStringLiteral("GroupDaneModulu"));
    QWidget *g = GroupDaneModulu;
    // `y` is shared by every control of a row and moves down by kRowPitch before each of the four
    // further rows. The group's height of 130 does not follow, so a larger pitch or another row
    // needs it and the groups beside it checked.
    int y = kFirstRowY;
    MaskEdit2 = phoneEdit(g, "MaskEdit2", 124, y, 96);
    label(g, QStringLiteral("Główny tel. progr."), 6, y, MaskEdit2);

    y += kRowPitch;
    OldPIN = pinEdit(g, MaskTemplate::AnyPin, "OldPIN", 40, y);
    label(g, QStringLiteral("PIN 1"), 6, y, OldPIN);
    CheckBox1 = new FlagBox(QStringLiteral("Zmiana PIN"), g);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(124, y, 96, kRowHeight);
    setTextColour(CheckBox1, kRed);

    y += kRowPitch;
    OperPIN = pinEdit(g, MaskTemplate::DigitPin, "OperPIN", 40, y);
    setTextColour(label(g, QStringLiteral("PIN 2"), 6, y, OperPIN), kRed);
    NewPIN = pinEdit(g, MaskTemplate::DigitPin, "NewPIN", 158, y);
    setTextColour(label(g, QStringLiteral("PIN 3"), 124, y, NewPIN), kRed);

    y += kRowPitch;
    MaskEdit1 = phoneEdit(g, "MaskEdit1", 124, y, 96);
    label(g, QStringLiteral("Numer centrum SMS"), 6, y, MaskEdit1);

    y += kRowPitch;
    // The buttons' coordinates count from this panel, not from the group: they start at 0, 74 and
    // 148, and the last ends at 212 of the panel's 214.
    PanelSiec = new QWidget(g);
    PanelSiec->setObjectName(QStringLiteral("PanelSiec"));
    PanelSiec->setGeometry(6, y, 214, kRowHeight);
    RadioPLUS = choice(PanelSiec, QStringLiteral("PLUS"), "RadioPLUS", 0, 0, 64);
    RadioIDEA = choice(PanelSiec, QStringLiteral("IDEA"), "RadioIDEA", 74, 0, 64);
    RadioERA = choice(PanelSiec, QStringLiteral("ERA"), "RadioERA", 148, 0, 64);
}

void TForm1::buildMiddleColumn(QWidget *area) {
    // The left column ends at 2 + 224 = 226, so x = 228 leaves a gap of 2.
    GroupTelProg = group(area, QStringLiteral("Dodatkowe telefony programujące"), kGrey, kBlack, {228, 2, 208, 70});
    GroupTelProg->setObjectName(QStringLiteral("GroupTelProg"));
    Prog1 = phoneEdit(GroupTelProg, "Prog1", 106, 20, 96);
    label(GroupTelProg, QStringLiteral("Pierwszy:"), 8, 20, Prog1);
    Prog2 = phoneEdit(GroupTelProg, "Prog2", 106, 44, 96);
    label(GroupTelProg, QStringLiteral("Drugi:"), 8, 44, Prog2);

    // Starts 2 below the group above (2 + 70 + 2 = 74) and ends at 74 + 150 = 224, level with the
    // bottom of the left column (94 + 130).
    GroupTelOdb = group(area, QStringLiteral("Telefony odbiorcze"), kGrey, kBlack, {228, 74, 208, 150});
    GroupTelOdb->setObjectName(QStringLiteral("GroupTelOdb"));
    QWidget *g = GroupTelOdb;
    // The rows here are 31 apart (22, 53, 84, 115), written out and so independent of kRowPitch.
    MaskEditGlowny = phoneEdit(g, "MaskEditGlowny", 106, 22, 96);
    label(g, QStringLiteral("Tel. główny SMS:"), 8, 22, MaskEditGlowny);
    MaskEditClip = phoneEdit(g, "MaskEditClip", 106, 53, 96);
    label(g, QStringLiteral("Tel. CLIP:"), 8, 53, MaskEditClip);
    MaskEditZapas = phoneEdit(g, "MaskEditZapas", 106, 84, 96);
    label(g, QStringLiteral("Tel. dodat. SMS:"), 8, 84, MaskEditZapas);
    MaskEditKlient = phoneEdit(g, "MaskEditKlient", 106, 115, 96);
    QLabel *klient = label(g, QStringLiteral("Tel. klienta:         "), 8, 115, MaskEditKlient);
    paint(klient, kFuchsia, kWhite);
    // The spaces only widen the coloured label; it is read by its words.
    klient->setAccessibleName(QStringLiteral("Tel. klienta:"));
    MaskEditKlient->setAccessibleName(QStringLiteral("Tel. klienta:"));
}

void TForm1::arrangeTabOrder() {
    // Columns top to bottom: left, middle, the event codes under them (row by
    // row), then the right column.
    QList<QWidget *> order{Button29, Button30, ButtonHistoria, Port, ButtonInit, MaskEdit2, OldPIN, CheckBox1, OperPIN, NewPIN,
                           MaskEdit1, RadioPLUS, RadioIDEA, RadioERA, Prog1, Prog2, MaskEditGlowny, MaskEditClip,
                           MaskEditZapas, MaskEditKlient};
    // The opening codes have 11 columns, and so do their receiver rows b and a below.
    order << LB << PF << IN8 << IN7 << IN6 << IN5 << IN4 << IN3 << IN2 << IN1 << SB;
    order << b1 << b2 << b3 << b4 << b5 << b6 << b7 << b8 << b9 << b10 << b11;
    order << a1 << a2 << a3 << a4 << a5 << a6 << a7 << a8 << a9 << a10 << a11;
    // The closing codes have no counterpart of LB, which leaves 10 columns; that is why rows c and
    // d start at 2.
    order << PFp << IN8p << IN7p << IN6p << IN5p << IN4p << IN3p << IN2p << IN1p << SBp;
    order << c2 << c3 << c4 << c5 << c6 << c7 << c8 << c9 << c10 << c11;
    order << d2 << d3 << d4 << d5 << d6 << d7 << d8 << d9 << d10 << d11;
    order << RodzTest << CheckBox3 << TypTest << KodTest << CzasTestGodz << CzasTestKwad;
    order << LimitSms << LimitCzas << CzasBlok << CzasPrzel << CzasZasGodz << CzasZas;
    order << CzasPol << IloscProb << OkresProb << CzasClip;
    order << RadioButton1 << RadioButton2 << RadioButton3 << RadioButton4 << CheckBox2;
    order << Button34 << Button1;
    // Each call puts a widget right after its predecessor, so the pairs must be linked from front
    // to back; another sequence could break links already made. A control missing from the list
    // gets no place from this loop, so a new one has to be entered above.
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace zb40

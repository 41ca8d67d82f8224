/*
 * Lists the serial ports the system knows in a modal dialog, ties the chosen one to a number of
 * the port box and then selects that number in the main window. fillList() takes one snapshot of
 * the ports into ports_; the list's rows, the enabling of the button and assign() all index it, so
 * rows and ports_ must keep the same order. assign() accepts the dialog only after the map line is
 * written. ButtonPortyClick() then reads assignedNumber() and runs the port box's own reactions.
 */
#include "app/PortChooser.h"

#include "app/ErrorHandler.h"
#include "app/TForm1.h"
#include "app/WindowLook.h"
#include "app/fields/PortBox.h"
#include "core/ShownText.h"
#include "link/PortNames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zb40 {

namespace {

// Text from the system (a driver's description, a maker's name) as a list
// line may show it.
QString shown(const QString &text) { return QString::fromStdString(shownText(text.toStdString())); }

// The port box's number that reaches `port` now, by the rules "Otwórz" follows; 0 when none.
unsigned numberReaching(const SystemPort &port, const PortMap &map) {
    // A list of one makes findSystemPort() answer for this port alone. The numbers are tried
    // upwards, so the lowest wins when several reach the port.
    const QList<SystemPort> only{port};
    for (unsigned n = kFirstPortNumber; n <= kLastPortNumber; ++n)
        if (findSystemPort(only, portDevice(n, map).device)) return n;
    return 0;
}

// Under the directory override the map file is not read, so its lines neither number the ports nor
// add problems to the notes.
PortMap currentMap() { return portDirOverrides() ? PortMap{} : readPortMap(); }

} // namespace

QString portChoiceText(const SystemPort &port, unsigned number) {
    const QString name = shown(port.portName.isEmpty() ? port.device : port.portName);
    QString text = port.description.isEmpty() ? name : shown(port.description) + QStringLiteral(" (") + name + QLatin1Char(')');
    // The maker is left out when the description already names it in any letter case: "FTDI" adds
    // nothing to "Ftdi Serial Port".
    if (!port.manufacturer.isEmpty() && !port.description.contains(port.manufacturer, Qt::CaseInsensitive))
        text += QStringLiteral(", ") + shown(port.manufacturer);
    // Ids are padded to four hexadecimal digits: a vendorId of 1027 is shown as 0403.
    if (port.usb)
        text += QStringLiteral(", USB %1:%2")
                    .arg(port.vendorId, 4, 16, QLatin1Char('0'))
                    .arg(port.productId, 4, 16, QLatin1Char('0'));
    if (port.bluetooth) text += QStringLiteral(", port Bluetooth");
    if (number != 0) text += QStringLiteral(" — numer %1").arg(number);
    return text;
}

PortChooser::PortChooser(unsigned proposed, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PortChooser"));
    setWindowTitle(QStringLiteral("Porty szeregowe"));
    auto *layout = new QVBoxLayout(this);

    auto *intro = new QLabel(QStringLiteral("Wybierz port przejściówki, do której podłączony jest moduł, nadaj mu "
                                            "numer z pola „Port COM:” i wciśnij „Przypisz numer”; potem „Otwórz” "
                                            "otworzy ten port. Do zrobienia tej listy żaden port nie jest otwierany."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *listLabel = new QLabel(QStringLiteral("&Porty tego komputera:"), this);
    ListaPortow = new QListWidget(this);
    ListaPortow->setObjectName(QStringLiteral("ListaPortow"));
    ListaPortow->setAccessibleName(QStringLiteral("Porty tego komputera"));
    listLabel->setBuddy(ListaPortow);
    layout->addWidget(listLabel);
    layout->addWidget(ListaPortow, 1);

    auto *row = new QHBoxLayout;
    auto *numberLabel = new QLabel(QStringLiteral("&Numer w polu „Port COM:”:"), this);
    Numer = new QComboBox(this);
    Numer->setObjectName(QStringLiteral("Numer"));
    Numer->setAccessibleName(QStringLiteral("Numer w polu „Port COM:”"));
    for (unsigned n = kFirstPortNumber; n <= kLastPortNumber; ++n) Numer->addItem(QString::number(n));
    // A proposed 3 selects index 2. The range check also keeps a proposed 0 from wrapping in the
    // unsigned subtraction; out of range selects the first entry.
    Numer->setCurrentIndex(proposed >= kFirstPortNumber && proposed <= kLastPortNumber ? int(proposed - 1) : 0);
    numberLabel->setBuddy(Numer);
    ButtonPrzypisz = new QPushButton(QStringLiteral("Przypisz &numer"), this);
    ButtonPrzypisz->setObjectName(QStringLiteral("ButtonPrzypisz"));
    // Enter pressed elsewhere in the dialog must not trigger the button that writes the map.
    ButtonPrzypisz->setAutoDefault(false);
    ButtonPrzypisz->setEnabled(false);
    row->addWidget(numberLabel);
    row->addWidget(Numer);
    row->addWidget(ButtonPrzypisz);
    row->addStretch(1);
    layout->addLayout(row);

    Uwagi = new QLabel(this);
    Uwagi->setObjectName(QStringLiteral("Uwagi"));
    Uwagi->setWordWrap(true);
    Uwagi->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Uwagi);

    auto *buttons = new QDialogButtonBox(this);
    ButtonZamknij = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    ButtonZamknij->setObjectName(QStringLiteral("ButtonZamknij"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The row is checked against ports_ as well, because the placeholder line of an empty list is
    // a row without a port.
    connect(ListaPortow, &QListWidget::currentRowChanged, this,
            [this](int row) { ButtonPrzypisz->setEnabled(row >= 0 && row < ports_.size()); });
    connect(ButtonPrzypisz, &QPushButton::clicked, this, guarded([this] { assign(); }));

    setTabOrder(ListaPortow, Numer);
    setTabOrder(Numer, ButtonPrzypisz);
    setTabOrder(ButtonPrzypisz, ButtonZamknij);
    resize(520, 320);
    // Runs after the connections: selecting row 0 emits currentRowChanged, which enables
    // ButtonPrzypisz.
    fillList();
}

void PortChooser::fillList() {
    ports_ = systemPorts().list();
    const PortMap map = currentMap();
    ListaPortow->clear();
    for (const SystemPort &port : ports_) ListaPortow->addItem(portChoiceText(port, numberReaching(port, map)));
    if (ports_.isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("(system nie zna żadnego portu szeregowego: sprawdź, czy "
                                                        "przejściówka jest podłączona i ma sterownik)"),
                                         ListaPortow);
        // Without flags the placeholder cannot be selected or picked as a port.
        none->setFlags(Qt::NoItemFlags);
    } else {
        ListaPortow->setCurrentRow(0);
    }
    QStringList notes = map.problems;
    if (portDirOverrides())
        notes << QStringLiteral("Uwaga: ustawione jest ZB40_PORT_DIR, więc mapa portów nie jest używana.");
    notes << QStringLiteral("Mapa portów: %1").arg(QDir::toNativeSeparators(portMapPath()));
    Uwagi->setText(notes.join(QLatin1Char('\n')));
}

void PortChooser::assign() {
    const int row = ListaPortow->currentRow();
    // Guards ports_.at() below, which must not get an index outside the list.
    if (row < 0 || row >= ports_.size()) return;
    const unsigned number = unsigned(Numer->currentIndex()) + kFirstPortNumber;
    const PortAssignment assignment = assignPortNumber(number, mapDeviceOf(ports_.at(row)));
    // After a failed write the dialog stays open with the reason in Uwagi, and assigned_ stays 0,
    // so another try is possible.
    if (assignment.result != PortAssignment::Result::Written) {
        Uwagi->setText(assignment.problem);
        return;
    }
    assigned_ = number;
    accept();
}

void TForm1::ButtonPortyClick() {
    // An index of -1 means that no entry is selected, as after typed text; the first number is
    // proposed then.
    PortChooser chooser(Port->index() >= 0 ? unsigned(Port->index()) + 1 : kFirstPortNumber, this);
    // Leaving without an assignment changes nothing here: an open port stays open.
    if (chooser.exec() != QDialog::Accepted || chooser.assignedNumber() == 0) return;
    // The number given, chosen in the port box as the installer would choose
    // it: the port closes and the number is taken; "Otwórz" comes next.
    Port->setIndex(int(chooser.assignedNumber()) - 1);
    // Called directly because QComboBox emits activated for the user's choice, not for an index
    // set in code. PortClick() must come first: it closes the port, and PortChange() is refused
    // while the port is open.
    PortClick();
    PortChange();
    ButtonInit->setFocus();
}

void addPortChooser(TForm1 &window) {
    // The lambda captures this pointer, and w is also the connection's context, so Qt drops the
    // connection when the window is destroyed.
    TForm1 *w = &window;
    window.ButtonPorty = look::captionRowButton(window.GroupPolaczenie, QStringLiteral("Porty…"), "ButtonPorty");
    window.ButtonPorty->setToolTip(QStringLiteral("Porty szeregowe tego komputera: nadanie numeru z pola „Port COM:” "
                                                  "przejściówce o wyższym numerze (np. COM14)"));
    QObject::connect(window.ButtonPorty, &QPushButton::clicked, w, guarded([w] { w->ButtonPortyClick(); }));
    QWidget::setTabOrder(window.ButtonInit, window.ButtonPorty);
}

} // namespace zb40

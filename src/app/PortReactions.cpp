// The serial port on the window: VaComm1, "Otwórz", the port box, the port's
// open and close events and a line lost while the port was open.
//
// Rules kept:
//   "Otwórz" is enabled exactly while the port is closed;
//   "Odczytaj" and "Programuj" are enabled only while the port is open;
//   the port number changes only while the port is closed.
#include "app/TForm1.h"

#include "app/ErrorHandler.h"
#include "app/MessageBoxes.h"
#include "app/fields/MaskedEdit.h"
#include "app/fields/PortBox.h"
#include "link/EVaCommError.h"
#include "link/PortNames.h"
#include "link/SystemPorts.h"
#include "link/TVaComm.h"
#include "link/VaCommMessages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace zb40 {

void TForm1::connectSerialLink() {
    VaComm1 = new TVaComm(this);
    VaComm1->setObjectName(QStringLiteral("VaComm1"));
    connect(VaComm1, &TVaComm::OnOpen, this, guarded([this] { VaComm1Open(); }));
    connect(VaComm1, &TVaComm::OnClose, this, guarded([this] { VaComm1Close(); }));
    connect(VaComm1, &TVaComm::lineLost, this, guarded([this] { VaComm1LineLost(); }));
    connect(ButtonInit, &QPushButton::clicked, this, guarded([this] { ButtonInitClick(); }));
    // An entry chosen (mouse, arrow keys, Enter on an entry's text): PortClick,
    // then PortChange. Typed text: PortChange alone; by then the box has no
    // entry selected (PortBox).
    connect(Port, &QComboBox::activated, this, guarded([this] { PortClick(); }));
    connect(Port, &QComboBox::activated, this, guarded([this] { PortChange(); }));
    connect(Port->lineEdit(), &QLineEdit::textEdited, this, guarded([this] { PortChange(); }));
    connect(Button34, &QPushButton::clicked, this, guarded([this] { Button34Click(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
}

namespace {

// What the installer can do after "Invalid port number (COMn)", on its own
// line below the port's text.
const QString kNoSuchPortHelp = QStringLiteral(
    "Pole „Port COM:” ma numery 1–8, a przejściówka USB dostaje często wyższy (np. COM14): nadaj jej "
    "numer w oknie „Porty…” obok tego pola.");

// Whether `device` is a Bluetooth port the system lists; asks the installer
// before such a port is opened. True when the port may be opened.
bool mayOpen(QWidget *window, unsigned portNum, const QString &device) {
    const QList<SystemPort> ports = systemPorts().list();
    const SystemPort *port = findSystemPort(ports, device);
    if (!port || !port->bluetooth) return true;
    return askYesNo(window, QStringLiteral("COM%1 to port Bluetooth, a moduł ZB40 łączy się kablem. Otwieranie portu "
                                           "Bluetooth może zatrzymać okno na kilkadziesiąt sekund, zanim system "
                                           "znajdzie sparowane urządzenie.\nOtworzyć go mimo to?")
                                .arg(portNum));
}

} // namespace

void TForm1::ButtonInitClick() {
    setStatusText(3, QString());
    reportPortMapProblems();
    // A Bluetooth port is opened only when the installer says so: nothing
    // else changes when the answer is "Nie".
    if (!mayOpen(this, VaComm1->PortNum(), deviceForPort(VaComm1->PortNum()))) return;
    try {
        VaComm1->OpenPort(); // VaComm1Open has run when it returns
    } catch (const EVaCommError &error) {
        if (error.message() != invalidPortError(VaComm1->PortNum()).message()) throw;
        throw EVaCommError(error.message() + QLatin1Char('\n') + kNoSuchPortHelp);
    }
    if (VaComm1->PortIsOpen()) {
        Button1->setEnabled(true);
        Button34->setEnabled(true);
        OldPIN->setFocus();
    }
}

void TForm1::reportPortMapProblems() {
    if (portDirOverrides()) return; // the map is not read at all
    const QStringList problems = readPortMap().problems;
    if (problems.isEmpty() || problems == portMapProblemsShown_) return;
    portMapProblemsShown_ = problems;
    showPlainBox(this, problems.join(QLatin1Char('\n')), QMessageBox::Warning);
}

void TForm1::VaComm1Open() {
    setStatusText(1, QStringLiteral("Port COM otwarty"));
    ButtonInit->setEnabled(false);
    setStatusText(0, QStringLiteral("Wpisz PIN modułu i wybierz właściwą operację!"));
}

void TForm1::VaComm1Close() {
    setStatusText(1, QStringLiteral("Port COM zamknięty"));
    ButtonInit->setEnabled(true);
}

void TForm1::PortClick() {
    VaComm1->ClosePort(); // VaComm1Close runs here if the port was open
    setStatusText(0, QStringLiteral("Rozłączony...!"));
    setStatusText(1, QStringLiteral("Naciśnij \"Połącz\" ..."));
    Button1->setEnabled(false);
    Button34->setEnabled(false);
}

void TForm1::PortChange() {
    const int index = Port->index();
    const unsigned number = index >= 0 ? static_cast<unsigned>(index) + 1 : 0;
    try {
        VaComm1->SetPortNum(number);
    } catch (const EVaCommError &) {
        // Refused while open: the box shows the open port's entry again,
        // without running the box's reactions.
        const QSignalBlocker block(Port);
        Port->setIndex(static_cast<int>(VaComm1->PortNum()) - 1);
        throw;
    }
}

void TForm1::VaComm1LineLost() {
    // The device has been released (VaComm1Close has run): nothing left for
    // the module commands to work on.
    Button1->setEnabled(false);
    Button34->setEnabled(false);
    // A running command gets the error from its next port operation; the
    // window being destroyed shows nothing more.
    if (commandRunning_ || formDestroyed_) return;
    if (auto error = VaComm1->takePendingError()) throw *error;
}

} // namespace zb40

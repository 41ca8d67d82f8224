#pragma once
// "Porty…": the port chooser in the caption row of "Ustawienia połączenia".
// The port box offers the numbers 1 to 8 only, while a USB adapter often gets
// COM14 or higher; the chooser lists the serial ports the system knows, each
// with the driver's description, a USB adapter's maker and ids and the number
// of the port box that reaches it now, a Bluetooth port marked (nothing is
// opened to list them), and gives the one the installer picks a number of the
// port box: its line goes into the port map, written as `zb40ctl ports --map`
// writes it (assignPortNumber), and the port box then shows that number.
#include "link/SystemPorts.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zb40 {

class TForm1;

// Puts "Porty…" (ButtonPorty) into the window's "Ustawienia połączenia"
// caption row, after "Otwórz" in the tab order.
void addPortChooser(TForm1 &window);

// One port as the list shows it: "USB Serial Port (COM14), FTDI, USB
// 0403:6001", then ", port Bluetooth" for a Bluetooth port and " — numer 3"
// when number 3 of the port box reaches it now (`number` 0: none does).
QString portChoiceText(const SystemPort &port, unsigned number);

class PortChooser : public QDialog {
    Q_OBJECT
public:
    // `proposed`: the number offered first (the port box's, 1 to 8).
    explicit PortChooser(unsigned proposed, QWidget *parent = nullptr);

    QListWidget *ListaPortow{};
    QComboBox *Numer{};
    QPushButton *ButtonPrzypisz{};
    QPushButton *ButtonZamknij{};
    // What the map says or could not do: a line the map skipped, a failed
    // write, ZB40_PORT_DIR in force.
    QLabel *Uwagi{};

    // The number given to a port, once its line is written; 0 before.
    unsigned assignedNumber() const { return assigned_; }

private:
    void fillList();
    void assign();

    QList<SystemPort> ports_;
    unsigned assigned_ = 0;
};

} // namespace zb40

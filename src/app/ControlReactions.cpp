// Reactions of controls to each other, and the connections of every reaction.
// Each keeps one rule true after it runs:
//   OperPIN and NewPIN are enabled exactly while CheckBox1 is checked;
//   RadioButton3 and RadioButton4 are enabled exactly while CheckBox2 is not;
//   CheckBox3 is enabled exactly while RodzTest is not "SMS (res)" (0) or "SMS" (2).
#include "app/TForm1.h"

#include "app/ErrorHandler.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"

#include <QPushButton>
#include <QTimer>

namespace zb40 {

void TForm1::connectReactions() {
    // Check boxes: after every change of state, by the installer or by a command.
    connect(CheckBox1, &QCheckBox::toggled, this, guarded([this] { CheckBox1Click(); }));
    connect(CheckBox2, &QCheckBox::toggled, this, guarded([this] { CheckBox2Click(); }));
    // Network buttons: when one becomes checked; never on clearing.
    connect(RadioPLUS, &QRadioButton::toggled, this, guarded([this](bool on) { if (on) RadioPLUSClick(); }));
    connect(RadioIDEA, &QRadioButton::toggled, this, guarded([this](bool on) { if (on) RadioIDEAClick(); }));
    connect(RadioERA, &QRadioButton::toggled, this, guarded([this](bool on) { if (on) RadioERAClick(); }));
    // The test kind: only when the installer picks an item.
    connect(RodzTest, &QComboBox::activated, this, guarded([this] { RodzTestChange(); }));
    connect(Timer3, &QTimer::timeout, this, guarded([this] { Timer3Timer(); }));
    // Settings files: "Załaduj", "Zapisz".
    connect(Button29, &QPushButton::clicked, this, guarded([this] { Button29Click(); }));
    connect(Button30, &QPushButton::clicked, this, guarded([this] { Button30Click(); }));
    connect(ButtonHistoria, &QPushButton::clicked, this, guarded([this] { ButtonHistoriaClick(); }));
}

void TForm1::CheckBox1Click() {
    const bool on = CheckBox1->value();
    OperPIN->setEnabled(on);
    NewPIN->setEnabled(on);
}

void TForm1::CheckBox2Click() {
    const bool off = !CheckBox2->value();
    RadioButton3->setEnabled(off);
    RadioButton4->setEnabled(off);
}

void TForm1::RadioPLUSClick() { MaskEdit1->setValue(QStringLiteral("+48601000310")); }

void TForm1::RadioIDEAClick() { MaskEdit1->setValue(QStringLiteral("+48501200777")); }

void TForm1::RadioERAClick() { MaskEdit1->setValue(QStringLiteral("+48602951111")); }

void TForm1::RodzTestChange() {
    const int kind = RodzTest->index();
    CheckBox3->setEnabled(kind != 0 && kind != 2);
}

void TForm1::Timer3Timer() { Timer3->stop(); }

} // namespace zb40

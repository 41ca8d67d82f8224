#include "app/fields/PortBox.h"

#include <QLineEdit>

namespace zb40 {

PortBox::PortBox(QWidget *parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    for (int n = 1; n <= 8; ++n) addItem(QString::number(n));
    setCurrentIndex(0);
    // Typing keeps the old entry selected in a QComboBox; here it leaves none
    // (currentIndexChanged(-1)), with the typed text and cursor kept.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        const int pos = lineEdit()->cursorPosition();
        setCurrentIndex(-1);
        setEditText(typed);
        lineEdit()->setCursorPosition(pos);
    });
}

} // namespace zb40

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
    // A typed text is never read: QComboBox would select the entry that equals
    // it when the focus leaves the box, as if the installer had chosen it.
    QObject::disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
}

} // namespace zb40

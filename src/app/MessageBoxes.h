#pragma once
// Plain message boxes: the application title as caption, one OK button.
// Once the program is ending, every box closes again by itself at once.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace zb40 {

// Shows the box and waits until it is closed (at once while ending); returns
// QMessageBox::exec()'s result.
int showPlainBox(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon);

// Marks the program as ending (or, for a new main window, as running again).
void setApplicationEnding(bool ending = true);

} // namespace zb40

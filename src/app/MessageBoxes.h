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

// A plain box with a second line under its text (`line`, the box's
// informative text): what the program adds to a text that stays as it is.
int showPlainBoxWithLine(QWidget *parent, const QString &text, const QString &line,
                         QMessageBox::Icon icon = QMessageBox::NoIcon);

// A plain box with a second button beside OK (`button`, the box's
// QMessageBox::Open button), OK the default and the Escape answer. True only
// for the second button; while the program is ending the box closes by itself
// with OK.
bool showPlainBoxOffering(QWidget *parent, const QString &text, const QString &button);

// A box shown while the program ends that waits for the installer all the
// same: what the shutdown could not do, said before the window goes.
int showClosingBox(QWidget *parent, const QString &text);

// A question with "Tak" and "Nie" ("Nie" the default and the Escape answer),
// captioned like a plain box. True only for "Tak"; while the program is
// ending the box closes by itself with "Nie".
// `details`, when given, go under the box's "Pokaż szczegóły…" button.
bool askYesNo(QWidget *parent, const QString &text, const QString &details = {});

// Marks the program as ending (or, for a new main window, as running again).
void setApplicationEnding(bool ending = true);

} // namespace zb40

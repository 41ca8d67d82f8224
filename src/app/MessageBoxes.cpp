/*
 * Builds modal message boxes and runs each one until it is answered. A parent serves as owner only
 * while it is visible. The boxes share one flag, set through setApplicationEnding: while it is
 * set, a box queues its own closing with the harmless answer before exec() starts, so a shutdown
 * does not wait for an installer. The closing box ignores the flag and waits for its answer.
 */
#include "app/MessageBoxes.h"

#include "app/AppTitles.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWidget>

namespace zb40 {
namespace {
// Read once as a box is set up: setting it later does not close a box that is already open.
bool ending = false;
} // namespace

int showPlainBox(QWidget *parent, const QString &text, QMessageBox::Icon icon) {
    return showPlainBoxWithLine(parent, text, QString(), icon);
}

int showPlainBoxWithLine(QWidget *parent, const QString &text, const QString &line, QMessageBox::Icon icon) {
    // A hidden parent (start-up, before the window is shown) would place the box
    // at its corner: then the box centres itself on the screen instead.
    QWidget *owner = (parent && parent->isVisible()) ? parent : nullptr;
    QMessageBox box(icon, kApplicationTitle, text, QMessageBox::Ok, owner);
    if (!line.isEmpty()) box.setInformativeText(line);
    // The box is the timer's context: the call is dropped if the box is gone.
    if (ending) QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
    return box.exec();
}

bool showPlainBoxOffering(QWidget *parent, const QString &text, const QString &button) {
    QWidget *owner = (parent && parent->isVisible()) ? parent : nullptr;
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok | QMessageBox::Open, owner);
    // Only the caption changes; the button keeps its Open result code, which the return below
    // compares with.
    box.button(QMessageBox::Open)->setText(button);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // Must be queued before exec(), which blocks: the zero timer fires inside exec()'s own event
    // loop.
    if (ending) QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
    return box.exec() == QMessageBox::Open;
}

int showClosingBox(QWidget *parent, const QString &text) {
    QWidget *owner = (parent && parent->isVisible()) ? parent : nullptr;
    QMessageBox box(QMessageBox::Warning, kApplicationTitle, text, QMessageBox::Ok, owner);
    return box.exec();
}

bool askYesNo(QWidget *parent, const QString &text, const QString &details) {
    QWidget *owner = (parent && parent->isVisible()) ? parent : nullptr;
    QMessageBox box(QMessageBox::Question, kApplicationTitle, text, QMessageBox::Yes | QMessageBox::No, owner);
    if (!details.isEmpty()) box.setDetailedText(details);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // An ending program answers No, so a caller that asks before a write sends nothing.
    if (ending) QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::No); });
    return box.exec() == QMessageBox::Yes;
}

void setApplicationEnding(bool value) { ending = value; }


} // namespace zb40

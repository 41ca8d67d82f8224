#include "app/MessageBoxes.h"

#include "app/AppTitles.h"

#include <QTimer>
#include <QWidget>

namespace zb40 {
namespace {
bool ending = false;
} // namespace

int showPlainBox(QWidget *parent, const QString &text, QMessageBox::Icon icon) {
    // A hidden parent (start-up, before the window is shown) would place the box
    // at its corner: then the box centres itself on the screen instead.
    QWidget *owner = (parent && parent->isVisible()) ? parent : nullptr;
    QMessageBox box(icon, kApplicationTitle, text, QMessageBox::Ok, owner);
    // The box is the timer's context: the call is dropped if the box is gone.
    if (ending) QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
    return box.exec();
}

void setApplicationEnding(bool value) { ending = value; }


} // namespace zb40

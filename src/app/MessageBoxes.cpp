#include "app/MessageBoxes.h"

#include "app/AppTitles.h"

#include <QPointer>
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
    if (ending) {
        QPointer<QMessageBox> guard(&box);
        QTimer::singleShot(0, &box, [guard] {
            if (guard) guard->done(QMessageBox::Ok);
        });
    }
    return box.exec();
}

void setApplicationEnding(bool value) { ending = value; }

bool applicationEnding() { return ending; }

} // namespace zb40

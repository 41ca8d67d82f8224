#include "app/fields/LeaveRefusalFilter.h"

#include "app/fields/MaskedEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace zb40 {
namespace {

QPointer<MaskedEdit> &pendingEdit() {
    static QPointer<MaskedEdit> edit;
    return edit;
}

MaskedEdit *refusingEdit() {
    if (MaskedEdit *pending = pendingEdit().data(); pending && pending->refusesToLeave()) return pending;
    auto *edit = qobject_cast<MaskedEdit *>(QApplication::focusWidget());
    return (edit && edit->refusesToLeave()) ? edit : nullptr;
}

bool isInside(const QWidget *w, const MaskedEdit *edit) { return w == edit || edit->isAncestorOf(w); }

// True when a press on `target` would act: some enabled widget from it up to
// its window takes the focus on a click (buttons, boxes, lists). A press on a
// label or on the background moves nothing and is let through.
bool pressWouldAct(QWidget *target) {
    for (QWidget *w = target; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

} // namespace

void LeaveRefusalFilter::setPending(MaskedEdit *edit) { pendingEdit() = edit; }

MaskedEdit *LeaveRefusalFilter::pending() { return pendingEdit().data(); }

void LeaveRefusalFilter::ensureInstalled() {
    static QPointer<LeaveRefusalFilter> instance;
    if (instance || !qApp) return;
    instance = new LeaveRefusalFilter(qApp);
    qApp->installEventFilter(instance);
}

bool LeaveRefusalFilter::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab) break;
        auto *edit = qobject_cast<MaskedEdit *>(watched);
        if (edit && edit->refusesToLeave()) {
            edit->refuseLeaving();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        MaskedEdit *edit = refusingEdit();
        if (!edit) break;
        QWidget *top = edit->window();
        if (auto *window = qobject_cast<QWindow *>(watched)) {
            // The real click path: the press reaches the window first.
            if (window != top->windowHandle()) break;
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            QWidget *target = top->childAt(pos);
            if (!target || isInside(target, edit) || !pressWouldAct(target)) break;
            edit->refuseLeaving();
            return true;
        }
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            // Presses sent straight to a widget of the same window.
            if (widget->window() != top || isInside(widget, edit) || !pressWouldAct(widget)) break;
            edit->refuseLeaving(edit != pending()); // a pending refusal has beeped already
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zb40

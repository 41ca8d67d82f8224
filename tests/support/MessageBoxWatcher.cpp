#include "MessageBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

MessageBoxWatcher::MessageBoxWatcher() { qApp->installEventFilter(this); }

MessageBoxWatcher::~MessageBoxWatcher() { qApp->removeEventFilter(this); }

QStringList MessageBoxWatcher::texts() const {
    QStringList l;
    for (const auto &s : seen_) l << s.text;
    return l;
}

bool MessageBoxWatcher::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            seen_.push_back({box->windowTitle(), box->text(), box->icon()});
            if (onShown) onShown();
            QPointer<QMessageBox> guard(box);
            QTimer::singleShot(0, box, [guard] {
                if (!guard || !guard->isVisible()) return;
                if (QAbstractButton *ok = guard->button(QMessageBox::Ok)) ok->click();
                else guard->done(QMessageBox::Ok);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Catches the show events of message boxes through an application-wide event filter, notes what
 * they say and answers them from a timer. plainBoxClosesByItself works apart from this, with a
 * watchdog timer of its own.
 */
#include "MessageBoxWatcher.h"

#include "app/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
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
            seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->informativeText(), box->detailedText()});
            if (onShown) onShown();
            QPointer<QMessageBox> guard(box);
            // The zero timer lets the show event finish before the click. The answer is copied
            // after onShown has run, so that callback can still choose it for this box; a box
            // already closed by then is left alone.
            QTimer::singleShot(0, box, [guard, answer = answer] {
                if (!guard || !guard->isVisible()) return;
                if (QAbstractButton *chosen = guard->button(answer)) chosen->click();
                else if (QAbstractButton *ok = guard->button(QMessageBox::Ok)) ok->click();
                else guard->done(QMessageBox::Ok);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

bool plainBoxClosesByItself() {
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        watchdogFired = true;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->done(0);
    });
    // The timer fires in the box's own event loop, so a box that stays open is ended after 3 s and
    // the result is false.
    watchdog.start(3000);
    QElapsedTimer clock;
    clock.start();
    zb40::showPlainBox(nullptr, QStringLiteral("Plik zostal zapisany"));
    return !watchdogFired && clock.elapsed() < 1000;
}

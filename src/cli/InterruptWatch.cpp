#include "cli/InterruptWatch.h"

#include <QtGlobal>
#ifdef Q_OS_WIN
#include <QWinEventNotifier>
#else
#include <QSocketNotifier>
#endif

namespace zb40::cli {

InterruptWatch::InterruptWatch() {
    if (!interrupts_.watching()) return; // Ctrl+C then ends the program as usual
    auto seen = [this] { takeInterrupts(); };
#ifdef Q_OS_WIN
    auto notifier = std::make_unique<QWinEventNotifier>(reinterpret_cast<Qt::HANDLE>(interrupts_.waitable()));
    QObject::connect(notifier.get(), &QWinEventNotifier::activated, seen);
#else
    auto notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(interrupts_.waitable()), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, seen);
#endif
    notifier_ = std::move(notifier);
}

void InterruptWatch::takeInterrupts() {
    for (int news = interrupts_.take(); news > 0; --news) {
        ++count_;
        if (reaction_) reaction_();
    }
}

// The notifier goes before the pipe or event it watches.
InterruptWatch::~InterruptWatch() { notifier_.reset(); }

} // namespace zb40::cli

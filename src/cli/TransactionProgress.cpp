/*
 * Turns the callbacks of a running transaction into progress text on the console. On a terminal a
 * line stays open while it grows or is redrawn, and endLine closes it before other text follows.
 * Elsewhere a read shows nothing and a write prints whole lines.
 */
#include "cli/TransactionProgress.h"

#include "core/FrameLayout.h"

namespace zb40::cli {

namespace {

constexpr int kBarWidth = 30;

} // namespace

QString secondsText(qint64 ms) {
    return QString::number(double(ms) / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" s");
}

ReadWaiting::ReadWaiting(Console &console) : console_(console), terminal_(console.errorIsTerminal()) {}

ReadWaiting::~ReadWaiting() { endLine(); }

void ReadWaiting::endLine() {
    // The flag makes a second call harmless: the destructor calls this again after a finished
    // write.
    if (lineOpen_) console_.progress(QStringLiteral("\n"));
    lineOpen_ = false;
}

void ReadWaiting::openLine(const QString &text) {
    console_.progress(text);
    lineOpen_ = true;
}

void ReadWaiting::readStarted() {
    if (terminal_) openLine(QStringLiteral("Oczekiwanie na odpowiedź z modułu."));
}

void ReadWaiting::attemptUnanswered() {
    if (terminal_) console_.progress(QStringLiteral("."));
}

WriteProgress::WriteProgress(Console &console) : ReadWaiting(console) {
    elapsed_.start();
}

void WriteProgress::characterAcknowledged(int position) {
    // Position 6 gives 1 and position 259 gives 254.
    const int done = position - int(frame::kFirstSentPosition) + 1;
    const QString counts =
        QStringLiteral("%1/%2, %3").arg(done).arg(kWrittenCharacters).arg(secondsText(elapsed_.elapsed()));
    if (terminal_) {
        // Integer division rounds down: 127 of 254 fills 15 of the 30 places.
        const int filled = done * kBarWidth / kWrittenCharacters;
        openLine(QStringLiteral("\rProgramowanie [%1%2] %3 ")
                     .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')), counts));
        return;
    }
    // The 25th character still gives 0 and prints nothing; the 26th gives 1 and prints 10%.
    const int tenths = done * 10 / kWrittenCharacters;
    if (tenths <= tenthsShown_) return;
    tenthsShown_ = tenths;
    console_.progress(QStringLiteral("Programowanie: %1% (%2)\n").arg(tenths * 10).arg(counts));
}

void WriteProgress::allCharactersAcknowledged() { endLine(); }

} // namespace zb40::cli

/*
 * Keeps one history entry in step with one write: the constructor opens it before anything is
 * sent, and finish() closes it with the result. A BackupError goes no further than this class: a
 * failed start is kept for the caller to ask about, while later failures go through tell(), which
 * speaks once for all records sharing the caller's flag.
 */
#include "app/WriteHistory.h"

#include "app/MessageBoxes.h"
#include "files/ModuleBackups.h"

#include <utility>

namespace zb40 {

WindowWriteRecord::WindowWriteRecord(QWidget *window, bool &failureShown, const QByteArray &before,
                                     const QByteArray &written, const QString &portName, const QString &restores)
    : window_(window), failureShown_(failureShown) {
    try {
        recorder_ = HistoryRecorder::begin(moduleBackupFolder(), before, written, portName);
    } catch (const BackupError &e) {
        beginFailure_ = e.message(); // the write asks about it before anything is sent
        // recorder_ stays empty, so no restore is marked and finish() does nothing.
        return;
    }
    if (restores.isEmpty()) return;
    try {
        recorder_->markAsRestoreOf(restores);
    } catch (const BackupError &e) {
        // The entry stays, listed as a programming.
        tell(e.message(), QStringLiteral("Wpis w historii programowania nie będzie oznaczony jako przywrócenie."));
    }
}

void WindowWriteRecord::finish(const WriteEnd &end) {
    // The flag is set before recording, so an end that fails to be recorded is not tried again by
    // a second call.
    if (!recorder_ || std::exchange(finished_, true)) return;
    try {
        recorder_->finish(end);
    } catch (const BackupError &e) {
        tell(e.message(), QStringLiteral("Wynik programowania nie trafił do historii programowania; stan sprzed programowania "
                                         "jest w niej."));
    }
}

void WindowWriteRecord::tell(const QString &failure, const QString &consequence) {
    if (failureShown_) return;
    // Set before the box opens, so a failure arriving while it is up stays silent.
    failureShown_ = true;
    showPlainBox(window_,
                 failure + QStringLiteral("\n\n") + consequence +
                     QStringLiteral(" Ten komunikat nie pojawi się ponownie do zamknięcia programu."),
                 QMessageBox::Warning);
}

} // namespace zb40

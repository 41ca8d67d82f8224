#pragma once
// The programming history as the window keeps it: every write ("Programuj",
// and a restore from the history) leaves one entry (files/ProgrammingHistory.h)
// with the module's memory before the write, the frame written and how the
// write ended.
#include "files/ProgrammingHistory.h"
#include "link/TransactionOutcomes.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

namespace zb40 {

// The entry of one write of the window. An entry that cannot be begun is
// said by beginFailure(), for the write to ask about before anything is sent;
// a later failure (marking a restore, recording the end) never stops the
// write: the first of a window's run is told in a plain box (under `window`),
// later ones are not.
class WindowWriteRecord {
public:
    // Begins the entry in the user's history folder; a restore's entry is
    // marked with the stem of the entry it restores (`restores`).
    WindowWriteRecord(QWidget *window, bool &failureShown, const QByteArray &before, const QByteArray &written,
                      const QString &portName, const QString &restores = {});
    // Records how the write ended, then trims the history folder; after the
    // write and its read-back (nothing of the history's keeping runs between
    // the module's read and the first byte sent). The first end recorded
    // stays (the session's end records it before the write has returned).
    void finish(const WriteEnd &end);
    // Whether the state before the write is in the history.
    bool holdsStateBefore() const { return recorder_.has_value(); }
    // Why the entry could not be begun; empty when it was.
    QString beginFailure() const { return beginFailure_; }
    // The entry's stem; empty when it could not be begun.
    QString stem() const { return recorder_ ? recorder_->entry().stem : QString(); }

private:
    void tell(const QString &failure, const QString &consequence);

    QWidget *window_;
    bool &failureShown_;
    std::optional<HistoryRecorder> recorder_;
    QString beginFailure_;
    bool finished_ = false;
};

} // namespace zb40

#pragma once
// What the history's tests share: a module's memory before a write and the
// memory that write sent, a file put in place, the stems of a listing, and
// texts shown as text in failure messages.
#include "files/ProgrammingHistory.h"

#include "CanonicalFrame.h"
#include "FileBytes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace zb40test::history {

// The canonical frame: the module's memory before a write.
inline const QByteArray kBefore = QByteArray::fromStdString(zb40::testing_support::canonicalFrame());

// The canonical frame with "Limit SMS" 4 -> 7 and CzasPol 20 -> 30: a frame written.
inline QByteArray writtenFrame() {
    QByteArray f = kBefore;
    f.replace(151, 2, "07");
    f.replace(139, 2, "1E");
    return f;
}

inline void put(const QString &path, const QByteArray &bytes) { zb40test::writeAll(path, bytes); }

inline QStringList stemsOf(const zb40::HistoryListing &listing) {
    QStringList stems;
    for (const zb40::HistoryEntry &e : listing.entries) stems << e.stem;
    return stems;
}

} // namespace zb40test::history

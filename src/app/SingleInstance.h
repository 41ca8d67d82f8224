#pragma once
// The single-instance marker "ApplicationTestMap": an exclusive kernel lock
// (flock) on a file of that name in the user's runtime folder, held for the
// whole run. A second start of the same user finds the lock taken. The kernel
// drops the lock when the holder ends in any way, a kill included, so no
// guess about stale files or process numbers is ever needed; a clean end also
// removes the file.
#include <QByteArray>
#include <QString>

namespace zb40 {

class SingleInstanceMarker {
public:
    SingleInstanceMarker();
    ~SingleInstanceMarker();
    SingleInstanceMarker(const SingleInstanceMarker &) = delete;
    SingleInstanceMarker &operator=(const SingleInstanceMarker &) = delete;

    // Takes the marker. False only when another running instance holds it;
    // any other failure counts as a first instance.
    bool acquire();

    // True while this object holds the marker.
    bool isHeld() const { return fd_ >= 0; }

    // Full path of the marker file.
    static QString path();

private:
    void release();

    int fd_ = -1;
    QByteArray heldName_;
};

} // namespace zb40

#pragma once
// The single-instance marker "ApplicationTestMap", held for the whole run
// (platform/InstanceMarker.h): on Windows the named file mapping of that name,
// which a start of the original program beside this one finds as well; on
// other systems an exclusive kernel lock (flock) on a file of that name in the
// user's runtime folder. A second start of the same user finds it taken. It
// ceases to exist when the holder ends in any way, a kill included; a clean
// end also removes the lock file.
#include "platform/InstanceMarker.h"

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
    bool isHeld() const { return marker_.isHeld(); }

    // Full path of the lock file (not on Windows, where the marker is no file).
    static QString path();

private:
    platform::InstanceMarker marker_;
};

} // namespace zb40

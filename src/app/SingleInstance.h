#pragma once
// The single-instance markers (platform/InstanceMarker.h), held for the whole
// run: the design's "ApplicationTestMap", which a start of the original
// program beside this one finds, and the program's own
// (kProgramInstanceName), which alone decides whether another copy of this
// program runs, so a program that happens to use the design's generic name
// never keeps this one from starting. On Windows each is a named file mapping
// (the program's own with room for its window's handle, so a second start
// brings the first window forward); on other systems an exclusive kernel lock
// (flock) on a file of that name in the user's runtime folder. A second start
// of the same user finds them taken. They cease to exist when the holder
// ends in any way, a kill included; a clean end also removes the lock files.
#include "platform/InstanceMarker.h"

#include <QString>

namespace zb40 {

class SingleInstanceMarker {
public:
    SingleInstanceMarker();
    ~SingleInstanceMarker();
    SingleInstanceMarker(const SingleInstanceMarker &) = delete;
    SingleInstanceMarker &operator=(const SingleInstanceMarker &) = delete;

    // Takes the program's marker, then the design's. False only when another
    // running copy of this program holds the program's; any other failure,
    // and the design's marker held by some other program, count as a first
    // instance.
    bool acquire();

    // True while this object holds the program's marker.
    bool isHeld() const { return program_.isHeld(); }

    // Windows: gives `window` (the main window's handle) to a second start,
    // to bring forward. Elsewhere nothing.
    void publishWindow(quintptr window);

    // A second start: brings the first copy's window forward (Windows); false
    // when it could not.
    static bool bringFirstForward();

    // Full path of the design's lock file (not on Windows, where the marker is no file).
    static QString path();

private:
    platform::InstanceMarker program_;
    platform::InstanceMarker design_;
};

} // namespace zb40

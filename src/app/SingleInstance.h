#pragma once
// The single-instance marker "ApplicationTestMap": a lock file in the user's
// runtime folder, held for the whole run. A second start of the same user
// finds it taken; it is released when the holder ends, and a holder killed
// outright leaves a stale file that the next start takes over (dead PID).
#include <QLockFile>
#include <QString>

#include <memory>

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

    // Full path of the marker file.
    static QString path();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace zb40

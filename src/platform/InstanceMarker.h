#pragma once
// The single-instance marker: a system-wide object of a given name that the
// first running instance holds for its whole life, and that ceases to exist
// when that instance ends in any way.
//  - Windows: the named file mapping of that name, 32 bytes, read-only, backed
//    by the paging file (CreateFileMappingW); ERROR_ALREADY_EXISTS means
//    another instance created it first.
//  - POSIX: an exclusive kernel lock (flock) on the file "<name>.lock" in the
//    given folder. The kernel drops the lock when the holder ends, a kill
//    included, so no guess about stale files or process numbers is needed; a
//    clean end also removes the file.
#include <cstdint>
#include <string>

namespace zb40::platform {

class InstanceMarker {
public:
    InstanceMarker() = default;
    ~InstanceMarker();
    InstanceMarker(const InstanceMarker &) = delete;
    InstanceMarker &operator=(const InstanceMarker &) = delete;

    // Takes the marker `name`; `lockFolder` is where the lock file lives on
    // POSIX (unused on Windows). False only when another running instance
    // holds it; any other failure counts as a first instance. `withWindow`:
    // on Windows a mapping that the holder can write its window's handle into
    // (publishWindow), in place of the read-only one.
    bool acquire(const std::string &name, const std::string &lockFolder, bool withWindow = false);

    // Windows: puts `window` (an HWND) into a marker taken `withWindow`, for a
    // second start to bring forward. Elsewhere nothing.
    void publishWindow(std::intptr_t window);

    // Windows: brings the window that the holder of marker `name` published
    // to the front, restored when minimised; a second start may, as the
    // program the installer has just started. False when there is none, and
    // on other systems, whose window managers leave that to the installer.
    static bool bringHolderForward(const std::string &name);

    // True while this object holds the marker.
    bool isHeld() const { return handle_ != kNone; }

    // Lets the marker go (nothing when not held).
    void release();

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
    std::string lockFile_; // POSIX: the file held
};

} // namespace zb40::platform

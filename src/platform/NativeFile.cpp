// What NativeFile does the same way on every system, over the calls of its
// POSIX and Windows sources.
#include "platform/NativeFile.h"

#include <utility>

namespace zb40::platform {

PathKind pathKind(const std::string &path) {
    try {
        return pathState(path).kind;
    } catch (const SystemFailure &failure) {
        if (isFileMissing(failure.code())) return PathKind::Missing;
        throw;
    }
}

FileHandle::~FileHandle() {
    if (isOpen()) discard(handle_);
}

FileHandle::FileHandle(FileHandle &&other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept {
    if (this != &other) {
        if (isOpen()) discard(handle_);
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

} // namespace zb40::platform

// What FileReplacement does the same way on every system.
#include "platform/FileReplacement.h"

#include "platform/DiskWrites.h"

#include <utility>

namespace zb40::platform {

namespace {

// Whether `path` names nothing; `unknown` when that cannot be found out.
bool missing(const std::string &path, bool unknown) {
    try {
        return pathKind(path) == PathKind::Missing;
    } catch (const SystemFailure &) {
        return unknown;
    }
}

} // namespace

void FileReplacement::replaceTarget() {
    // An old file that cannot be looked at counts as there: its loss is the
    // one thing never to risk.
    const bool hadTarget = !missing(target_, false);
    const int error = diskWrites().replace(path_, target_);
    if (error == 0) {
        path_.clear();
        return;
    }
    if (hadTarget && missing(target_, true)) throw ContentLeftAside(error, std::exchange(path_, std::string()));
    throw SystemFailure(error);
}

} // namespace zb40::platform

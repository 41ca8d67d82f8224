/*
 * Answers for systems without the Windows folders: empty or false, plus the two errno values for
 * refused access.
 */
#include "platform/KnownFolders.h"

#include <cerrno>

namespace zb40::platform {

std::vector<std::string> programFilesFolders() { return {}; }

bool isAccessDenied(int code) { return code == EACCES || code == EPERM; }

bool mayBeControlledFolder(const std::string &) { return false; }

} // namespace zb40::platform

#include "platform/KnownFolders.h"

namespace zb40::platform {

std::vector<std::string> programFilesFolders() { return {}; }

} // namespace zb40::platform

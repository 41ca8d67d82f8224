#pragma once
// Folders the system names for every program.
#include <string>
#include <vector>

namespace zb40::platform {

// Windows: the Program Files folders as the system's known folders name them
// (SHGetKnownFolderPath: FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX64 and
// FOLDERID_ProgramFilesX86), in UTF-8, those the system does not know left
// out; the same folder may come twice. They need not be on drive C:, and the
// environment of the process (%ProgramFiles%) may say otherwise. Elsewhere
// there are none.
std::vector<std::string> programFilesFolders();

} // namespace zb40::platform

#pragma once
// Folders the system names for every program.
#include <string>
#include <vector>

namespace zb40::platform {

// Windows: the Program Files folders as the system's known folders name them
// (SHGetKnownFolderPath: FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX64,
// FOLDERID_ProgramFilesX86, and the user's own, FOLDERID_UserProgramFiles, or
// where the system does not name it, its default %LOCALAPPDATA%\Programs), in
// UTF-8, those the system does not know or that do not exist left out; the
// same folder may come twice. They need not be on drive C:, and the
// environment of the process (%ProgramFiles%) may say otherwise. Elsewhere
// there are none.
std::vector<std::string> programFilesFolders();

// True for the system's "access denied" (EACCES, EPERM / ERROR_ACCESS_DENIED).
bool isAccessDenied(int code);

// Windows: whether Controlled Folder Access (Microsoft Defender's ransomware
// protection) may be what refused a write to `path`: the feature is switched
// on, or its setting cannot be read, and `path` lies in a folder it protects.
// It protects the user's and the public Documents, Pictures, Videos, Music,
// Desktop and Favorites, and the folders added to its list; the system
// refuses a program it does not trust with ERROR_ACCESS_DENIED there, as it
// does for a read-only file, so only these settings tell the two apart.
// Read from the registry: EnableControlledFolderAccess (1 on, 2 audit only,
// 0 off) under Defender's own key or its policy key, and the value names of
// ProtectedFolders. Elsewhere false.
bool mayBeControlledFolder(const std::string &path);

} // namespace zb40::platform

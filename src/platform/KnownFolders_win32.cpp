#include "platform/KnownFolders.h"

#include <windows.h>

#include <initguid.h> // the FOLDERID_ values defined here

#include <knownfolders.h>
#include <shlobj.h>

namespace zb40::platform {

namespace {

std::string utf8(const wchar_t *wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    return text;
}

} // namespace

std::vector<std::string> programFilesFolders() {
    std::vector<std::string> folders;
    for (const KNOWNFOLDERID *id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX64, &FOLDERID_ProgramFilesX86}) {
        PWSTR path = nullptr;
        // A 32-bit program on 64-bit Windows has no FOLDERID_ProgramFilesX64.
        if (SUCCEEDED(::SHGetKnownFolderPath(*id, KF_FLAG_DEFAULT, nullptr, &path)) && path) {
            const std::string folder = utf8(path);
            if (!folder.empty()) folders.push_back(folder);
        }
        ::CoTaskMemFree(path);
    }
    return folders;
}

} // namespace zb40::platform

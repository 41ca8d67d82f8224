/*
 * Asks the Windows shell for program folders and judges from the registry whether folder
 * protection could explain a refused write. mayBeControlledFolder settles the protection state
 * first and gathers candidate folders, from the shell and from both registry lists, only when
 * protection is on or unreadable. Target and folders then go through comparable before within
 * tests them, because within compares plain text and needs one spelling on both sides. A folder
 * that the shell does not name becomes an empty string, which the later steps drop or reject.
 */
#include "platform/KnownFolders.h"

#include <windows.h>

#include <initguid.h> // the FOLDERID_ values defined here

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/NativeFile.h"

#include <algorithm>

namespace zb40::platform {

namespace {

std::string utf8(const wchar_t *wide) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // 0 means a failed conversion, 1 an empty text with only its terminating null.
    if (size <= 1) return {};
    // The length -1 makes the count include the null: "abc" gives 4, so the string gets 3
    // characters and the second call writes its null over the string's own terminator.
    std::string text(static_cast<std::size_t>(size - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    return text;
}

// Empty when the system does not name the folder. The buffer is freed after a failure too, as the
// shell call asks; freeing null does nothing.
std::wstring knownFolder(const KNOWNFOLDERID &id) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path) folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

// Where Controlled Folder Access keeps its settings: Defender's own, and the
// policy that overrides them when set.
const wchar_t kAccessKey[] = L"SOFTWARE\\Microsoft\\Windows Defender\\Windows Defender Exploit Guard\\Controlled Folder Access";
const wchar_t kPolicyKey[] =
    L"SOFTWARE\\Policies\\Microsoft\\Windows Defender\\Windows Defender Exploit Guard\\Controlled Folder Access";

// NotSet passes the question on to the next key; Unknown is treated like On.
enum class Protection { Off, On, Unknown, NotSet };

Protection protectionIn(const wchar_t *key) {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = ::RegGetValueW(HKEY_LOCAL_MACHINE, key, L"EnableControlledFolderAccess", RRF_RT_REG_DWORD,
                                          nullptr, &value, &size);
    if (status == ERROR_SUCCESS) return value == 1 ? Protection::On : Protection::Off; // 2: audit, nothing refused
    // Either the key or the value is absent, which is no answer, unlike a stored 0.
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return Protection::NotSet;
    return Protection::Unknown; // access denied: it may well be on
}

// The folders added to the protected ones under `key`: its ProtectedFolders
// value names are their paths.
void addListedFolders(const wchar_t *key, std::vector<std::wstring> &folders) {
    HKEY list = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(key) + L"\\ProtectedFolders").c_str(), 0, KEY_READ, &list) !=
        ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[32768];
        // Both input and output: the call replaces the capacity with the name's length without its
        // null, so it must be set again for each value.
        DWORD length = sizeof name / sizeof name[0];
        if (::RegEnumValueW(list, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        folders.emplace_back(name, length);
    }
    ::RegCloseKey(list);
}

// `path` without the "\\?\" prefix, with backslashes only and no trailing one.
std::wstring comparable(std::wstring path) {
    // The longer prefix is tested first: "\\?\UNC\server\share" becomes "\\server\share", whereas
    // the shorter test would match it as well and leave "UNC\server\share".
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) path = L"\\\\" + path.substr(8);
    else if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// True only for something below `folder`, not for the folder itself. The separator test keeps
// siblings out: with folder "C:\Data" (7 characters), "C:\Data2\x" has '2' at index 7 and fails,
// while "c:\data\x" passes because case is ignored.
bool within(const std::wstring &path, const std::wstring &folder) {
    if (folder.empty() || path.size() <= folder.size() || path[folder.size()] != L'\\') return false;
    return ::CompareStringOrdinal(path.data(), int(folder.size()), folder.data(), int(folder.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

std::vector<std::string> programFilesFolders() {
    std::vector<std::string> folders;
    const auto known = [](const KNOWNFOLDERID &id) {
        PWSTR path = nullptr;
        std::wstring folder;
        if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path) folder = path;
        ::CoTaskMemFree(path);
        return folder;
    };
    // A 32-bit program on 64-bit Windows has no FOLDERID_ProgramFilesX64.
    for (const KNOWNFOLDERID *id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX64, &FOLDERID_ProgramFilesX86})
        if (const std::wstring folder = known(*id); !folder.empty()) folders.push_back(utf8(folder.c_str()));
    // Where a per-user installation goes, once something was installed there:
    // the user's own program folder, by default %LOCALAPPDATA%\Programs (a
    // system that does not name it, as Wine, gets that default).
    std::wstring user = known(FOLDERID_UserProgramFiles);
    if (user.empty()) {
        const std::wstring local = known(FOLDERID_LocalAppData);
        const std::wstring programs = local.empty() ? std::wstring() : local + L"\\Programs";
        // The default path is only put together here, not confirmed by the system, so it counts
        // only if a folder is really there.
        const DWORD attributes = programs.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(programs.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) user = programs;
    }
    if (!user.empty()) folders.push_back(utf8(user.c_str()));
    return folders;
}

bool isAccessDenied(int code) { return code == ERROR_ACCESS_DENIED; }

bool mayBeControlledFolder(const std::string &path) {
    Protection protection = protectionIn(kPolicyKey);
    // Only an unset policy lets Defender's own key decide; a policy that says off, or cannot be
    // read, stands.
    if (protection == Protection::NotSet) protection = protectionIn(kAccessKey);
    if (protection != Protection::On && protection != Protection::Unknown) return false;
    std::wstring target;
    try {
        // A relative path has to be made absolute first, since the folders it is compared with are
        // absolute.
        target = comparable(wideText(fullPath(path)));
    } catch (const SystemFailure &) {
        return false;
    }
    std::vector<std::wstring> folders;
    for (const KNOWNFOLDERID *id : {&FOLDERID_Documents, &FOLDERID_Pictures, &FOLDERID_Videos, &FOLDERID_Music,
                                    &FOLDERID_Desktop, &FOLDERID_Favorites, &FOLDERID_PublicDocuments,
                                    &FOLDERID_PublicPictures, &FOLDERID_PublicVideos, &FOLDERID_PublicMusic,
                                    &FOLDERID_PublicDesktop})
        folders.push_back(knownFolder(*id));
    // Both lists are read, whichever key decided the state above.
    addListedFolders(kAccessKey, folders);
    addListedFolders(kPolicyKey, folders);
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::wstring &folder) { return within(target, comparable(folder)); });
}

} // namespace zb40::platform

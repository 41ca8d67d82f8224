#pragma once
// Where the program keeps its settings files.
//
// An installed program (its executable in the folder an installation puts it
// in, such as /usr/bin; on Windows anywhere under "Program Files") keeps
// "default.dan" in the user's configuration folder (on Windows the user's
// AppData\Local\zb40-programator) and opens its file dialogs in the user's
// documents folder, for every user, the superuser included. A copy of the
// program anywhere else (unpacked on a USB stick, or the build folder) is
// portable: it keeps "default.dan" beside the executable and opens its dialogs
// there, unless the user cannot write that folder; then it does as an
// installed program.
#include <QString>
#include <QStringList>

#include <functional>

namespace zb40 {

// How the program's folder is matched against the install folders.
enum class InstallMatch {
    Exactly, // POSIX: it is one of them (/usr/bin), symbolic links followed
    Within,  // Windows: it is one of them or lies anywhere under one, in any
             // case of letters, "\" and "/" alike (C:\Program Files\ZB40\bin)
};
#ifdef Q_OS_WIN
inline constexpr InstallMatch kThisInstallMatch = InstallMatch::Within;
#else
inline constexpr InstallMatch kThisInstallMatch = InstallMatch::Exactly;
#endif

// The folders an installation puts the program in. POSIX: the install
// prefix's program folder (`cmake --install`) and the Debian package's, both
// compiled in. Windows: see windowsInstallFolders.
QStringList installedProgramFolders();

// Windows' install folders as `environment` names them (%ProgramFiles%,
// %ProgramFiles(x86)%, %ProgramW6432%; the unset ones left out), then
// `compiledIn`, the install prefix the build was configured with (the
// programs lie in the prefix itself there).
QStringList windowsInstallFolders(const std::function<QString(const char *)> &environment, const QString &compiledIn);

// True when `folder` is an existing folder in which the user may create files.
bool folderIsWritable(const QString &folder);

// True when `programFolder` is one of `installFolders` (symbolic links
// followed), or with InstallMatch::Within lies under one.
bool isInstalledProgramFolder(const QString &programFolder,
                              const QStringList &installFolders = installedProgramFolders(),
                              InstallMatch match = kThisInstallMatch);

// The folder of the settings file kept between runs; created when it is the
// user's configuration folder and missing.
QString defaultSettingsFolder(const QString &programFolder,
                              const QStringList &installFolders = installedProgramFolders(),
                              InstallMatch match = kThisInstallMatch);

// The folder the file dialogs open in.
QString settingsDialogFolder(const QString &programFolder,
                             const QStringList &installFolders = installedProgramFolders(),
                             InstallMatch match = kThisInstallMatch);

} // namespace zb40

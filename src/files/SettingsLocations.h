#pragma once
// Where the program keeps its settings files.
//
// An installed program (its executable in the folder an installation puts it
// in, such as /usr/bin; on Windows anywhere under "Program Files") keeps
// "default.dan" in the user's configuration folder (on Windows the user's
// AppData\Local\zb40-programator) and opens its file dialogs in the user's
// documents folder, for every user, the superuser included. A copy of the
// program anywhere else (unpacked on a USB stick, or the build folder) is
// portable: it keeps "default.dan" (on Windows also the port map "porty.txt"
// and the programming history "kopie/") beside the executable, so they travel
// with the stick, and opens its dialogs there, unless the user cannot create a file in
// that folder; then it does as an installed program.
#include <QString>
#include <QStringList>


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

// Windows' install folders: `programFiles`, the Program Files folders the
// system names (its known folders, native and x86; empty ones and one named
// twice left out), then `compiledIn`, the install prefix the build was
// configured with (the programs lie in the prefix itself there).
QStringList windowsInstallFolders(const QStringList &programFiles, const QString &compiledIn);

// True when `folder` is an existing folder in which the user may create
// files: found out by creating one (and removing it), since neither the
// permission bits nor a read-only attribute tell what an access control list,
// a write-protected stick or a read-only share allows.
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

// The folder a portable copy in `programFolder` keeps its files in (the
// folder itself), or an empty text for an installed program, which keeps them
// in the user's folders.
QString portableFilesFolder(const QString &programFolder,
                            const QStringList &installFolders = installedProgramFolders(),
                            InstallMatch match = kThisInstallMatch);

// The folder of the programming history and the backups ("kopie"): beside
// the executable for a portable copy, in the user's application data folder
// for an installed program (QStandardPaths::AppDataLocation + "/kopie").
// Not created here.
QString historyFolder(const QString &programFolder,
                      const QStringList &installFolders = installedProgramFolders(),
                      InstallMatch match = kThisInstallMatch);

// The program that runs: main() says where its executable is, once, before
// any file is touched; on Windows portableFilesFolder() of that folder is
// kept, so a copy on a stick takes its port map and history from PC to PC.
// Elsewhere, and until then (tests), the program counts as installed for
// these two.
void useProgramFolder(const QString &programFolder);
// What useProgramFolder kept: the folder a portable copy keeps its files in,
// or an empty text.
QString runningPortableFolder();

// The folder the file dialogs open in.
QString settingsDialogFolder(const QString &programFolder,
                             const QStringList &installFolders = installedProgramFolders(),
                             InstallMatch match = kThisInstallMatch);

} // namespace zb40

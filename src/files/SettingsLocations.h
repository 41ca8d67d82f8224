#pragma once
// Where the program keeps its settings files.
//
// An installed program (its executable in the folder an installation puts it
// in, such as /usr/bin) keeps "default.dan" in the user's configuration folder
// and opens its file dialogs in the user's documents folder, for every user,
// the superuser included. A copy of the program anywhere else (unpacked on a
// USB stick, or the build folder) is portable: it keeps "default.dan" beside
// the executable and opens its dialogs there, unless the user cannot write
// that folder; then it does as an installed program.
#include <QString>
#include <QStringList>

namespace zb40 {

// The folders an installation puts the program in: the install prefix's
// program folder (`cmake --install`) and the Debian package's, both compiled in.
QStringList installedProgramFolders();

// True when `folder` is an existing folder in which the user may create files.
bool folderIsWritable(const QString &folder);

// True when `programFolder` is one of `installFolders` (symbolic links followed).
bool isInstalledProgramFolder(const QString &programFolder,
                              const QStringList &installFolders = installedProgramFolders());

// The folder of the settings file kept between runs; created when it is the
// user's configuration folder and missing.
QString defaultSettingsFolder(const QString &programFolder,
                              const QStringList &installFolders = installedProgramFolders());

// The folder the file dialogs open in.
QString settingsDialogFolder(const QString &programFolder,
                             const QStringList &installFolders = installedProgramFolders());

} // namespace zb40

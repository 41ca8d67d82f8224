#pragma once
// Where the program keeps its settings files.
//
// A copy of the program in a folder the user can write (unpacked anywhere)
// keeps "default.dan" beside the executable, and its file dialogs open there.
// An installed program (executable in a folder the user cannot write, such as
// /usr/bin) keeps "default.dan" in the user's configuration folder and opens
// its file dialogs in the user's documents folder.
#include <QString>

namespace zb40 {

// True when `folder` is an existing folder in which the user may create files.
bool folderIsWritable(const QString &folder);

// The folder of the settings file kept between runs; created when it is the
// user's configuration folder and missing.
QString defaultSettingsFolder(const QString &programFolder);

// The folder the file dialogs open in.
QString settingsDialogFolder(const QString &programFolder);

} // namespace zb40

#pragma once
// Where a command takes settings from. A source is a settings file (*.dan);
// an argument of the form "<kind>:<rest>", two or more letters before the
// colon, names another kind of source, and a kind the tool does not know is a
// usage error ("./name" reaches a file whose name looks like one).
#include "cli/Console.h"
#include "core/ModuleSettings.h"

#include <QString>

namespace zb40::cli {

struct SettingsSource {
    enum class Kind { File };
    Kind kind = Kind::File;
    QString path; // Kind::File
};

// Throws a usage error (naming `command`) for a source of an unknown kind.
SettingsSource parseSettingsSource(const QString &command, const QString &argument);

// The settings the source holds. A file is read by the main window's load
// rules: a file shorter than the record is read as far as it goes, with a
// notice naming it on standard error; a missing, unreadable or non-regular
// file is a file error naming it.
ModuleSettings loadSettings(const SettingsSource &source, Console &console);

} // namespace zb40::cli

#pragma once
// Where a command takes settings from: a settings file (*.dan), a module
// frame saved in a file (a programming history entry's "*.frame" or
// "*.zapis", or what "read --frame" wrote under such a name), or a module,
// "com:N" (read as "Odczytaj" reads it, with the PIN of the command's --pin).
// Any other argument of the form "<kind>:<rest>", two or more letters before
// the colon, is a usage error ("./name" reaches a file whose name looks like
// one).
#include "cli/Console.h"
#include "core/ModuleSettings.h"

#include <QString>

namespace zb40::cli {

struct SettingsSource {
    enum class Kind { File, Frame, Module };
    Kind kind = Kind::File;
    QString path;      // Kind::File, Kind::Frame
    unsigned port = 0; // Kind::Module
};

// Throws a usage error (naming `command`) for a source of an unknown kind or
// a port number outside 1-8.
SettingsSource parseSettingsSource(const QString &command, const QString &argument);

// The settings the source holds.
//  - A file is read by the main window's load rules: a file shorter than the
//    record is read as far as it goes, with a notice naming it on standard
//    error; a missing, unreadable or non-regular file is a file error naming it.
//  - A frame file must hold a whole 261-character "DANE" frame that decodes
//    (a file error otherwise); it gives what "Odczytaj" would show of it.
//  - A module gives the settings that the window holds after "Odczytaj" on a
//    window at its design defaults (settingsAfterRead); `pin` is its module PIN.
ModuleSettings loadSettings(const SettingsSource &source, Console &console, const QString &pin = {});

// The whole memory of a frame file or a module (not a settings file), read
// once and checked as loadSettings checks it (with the same errors).
QByteArray loadFrame(const SettingsSource &source, Console &console, const QString &pin = {});

} // namespace zb40::cli

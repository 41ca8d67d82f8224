#pragma once
// The program's fixed titles.
#include <QString>

namespace zb40 {

// Caption of every plain message box (and the program's name for the installer).
inline const QString kApplicationTitle = QStringLiteral("Osterny programator modułów ZB40 v1.53");

// The main window's caption is this prefix, the settings file's name and ")".
inline const QString kCaptionPrefix = QStringLiteral("KALDOR - Osterny programator modułów ZB40 v1.54 - (");

// Name of the single-instance marker.
inline const QString kSingleInstanceName = QStringLiteral("ApplicationTestMap");

// The settings file kept between runs, in the program folder.
inline const QString kDefaultSettingsFileName = QStringLiteral("default.dan");

} // namespace zb40

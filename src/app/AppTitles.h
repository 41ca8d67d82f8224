#pragma once
// The program's fixed titles.
#include <QString>

namespace zb40 {

// Caption of every plain message box (and the program's name for the installer).
inline const QString kApplicationTitle = QStringLiteral("Osterny programator modułów ZB40 v1.53");

// The main window's caption is this prefix, the settings file's name and ")".
inline const QString kCaptionPrefix = QStringLiteral("KALDOR - Osterny programator modułów ZB40 v1.54 - (");

// Name of the single-instance marker of the design, which other programs may
// use as well.
inline const QString kSingleInstanceName = QStringLiteral("ApplicationTestMap");
// The program's own single-instance marker, which decides whether another
// copy of this program runs.
inline const QString kProgramInstanceName = QStringLiteral("Osterny-programator-ZB40");

// The settings file kept between runs, in the program folder.
inline const QString kDefaultSettingsFileName = QStringLiteral("default.dan");

} // namespace zb40

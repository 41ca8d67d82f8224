#pragma once
// Settings from the JSON that "zb40ctl show --json" prints: one object with
// every field that settings files carry, by its ModuleSettings name, texts as
// strings, list items as numbers from 0 (-1: no selection), flags and radio
// buttons as true or false.
#include "core/ModuleSettings.h"

#include <QByteArray>
#include <QString>

namespace zb40::cli {

// The largest JSON that is read at all; a longer one is refused unparsed.
inline constexpr qsizetype kMaxSettingsJsonBytes = 1024 * 1024;

// The settings that `json` holds. Throws CommandError (kUsage) with one
// Polish message for JSON that does not parse, is longer than
// kMaxSettingsJsonBytes, is of another shape (not one object, a field
// missing, unknown or of another type), or holds a value that no settings
// file's record can hold (SettingsInput's setField…); `source` names the
// JSON's origin in the message. UTF-8, with or without a byte order mark, or
// UTF-16 with one.
ModuleSettings settingsFromJson(const QByteArray &json, const QString &source);

} // namespace zb40::cli

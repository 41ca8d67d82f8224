#pragma once
// The fixed item lists of the list choices.
#include <QStringList>

namespace zb40::items {

QStringList oneTo99();     // "1" … "99"            index i means i + 1
QStringList even2To198();  // "2", "4" … "198"      index i means 2 × (i + 1)
QStringList hours();       // "0" … "24"            index i means i hours
QStringList quarters();    // "00", "15", "30", "45" index i means 15 × i minutes
QStringList testKinds();   // "SMS (res)", "CLIP (res)", "SMS", "CLIP"
QStringList testTypes();   // "Stały kod", "Pomiar mocy"

} // namespace zb40::items

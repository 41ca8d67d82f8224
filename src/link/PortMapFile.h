#pragma once
// The port map file (see PortMap.h): "porty.txt" in the user's settings folder
// (~/.config/zb40-programator/porty.txt on Linux), the folder in which an
// installed program keeps default.dan; a portable copy keeps it beside
// itself (usePortMapFolder).
#include "link/PortMap.h"

#include <QString>
#include <QStringList>

#include <array>

namespace zb40 {

inline constexpr char kPortMapFileName[] = "porty.txt";
// A map file larger than this is no map an installer wrote: it is refused
// whole, unread.
inline constexpr qint64 kPortMapMaxBytes = 64 * 1024;
// The messages name at most this many skipped lines, then how many more.
inline constexpr int kPortMapProblemsNamed = 10;

// The map file's path; empty when the system names no settings folder.
QString portMapPath();

// Keeps the map file in `folder` from now on, a portable copy's own folder;
// an empty text goes back to the user's settings folder.
void usePortMapFolder(const QString &folder);

struct PortMap {
    QString path;
    std::array<QString, kLastPortNumber + 1> devices; // by port number; empty: not mapped
    // What was skipped: a first message naming the file, "W mapie portów
    // <path> pominięto wiersze z błędami:", then one per line, "wiersz 3: brak
    // urządzenia po „=”"; after kPortMapProblemsNamed of them one more,
    // "… i 5 innych pominiętych wierszy". A file that exists but cannot be
    // read, or is larger than kPortMapMaxBytes, gives one message (what
    // happened, then on its own line what to do) and an empty map.
    QStringList problems;
};

// Reads the map file with the device names of `system`; a missing file is an
// empty map without problems. A byte order mark before the first line (as
// Notepad writes "UTF-8 with BOM") is no part of it.
PortMap readPortMap(PortMapSystem system = kThisPortMapSystem);

// Maps port `number` to `device` in the map file (see withPortMapLine),
// creating the folder and the file when missing. Returns false with a message
// naming the file in `error` when the file cannot be read or written; the file
// is then unchanged.
bool writePortMapLine(unsigned number, const QString &device, QString *error);

// What came of assignPortNumber.
struct PortAssignment {
    enum class Result {
        Written,
        DeviceRefused, // the map cannot name the device (portMapDeviceProblem)
        FileFailed,    // the map file could not be read or written (writePortMapLine)
    } result = Result::Written;
    QString problem; // empty when written
};

// Gives port `number` to `device` in the map file, as `zb40ctl ports --map`
// and the window's port chooser do: the device checked, then its line written.
PortAssignment assignPortNumber(unsigned number, const QString &device);

} // namespace zb40

#pragma once
// The port map: a plain text file in which the installer says which device a
// port number stands for, without root and without udev rules. One line per
// port, "N=/dev/…" with N from 1 to 8 (on Windows also "N=COM14", the name
// Windows gives the port, or a device path "N=\\.\COM14"); blank lines and
// lines starting with "#" are ignored, blanks around the number and the
// device are allowed.
//
// A line that cannot be used is skipped with a message naming it; the first
// line of a number counts, a later one for the same number is skipped. A
// device holding a control character (a NUL byte, a tab) is skipped: no
// system names a device so, and Qt would cut the name short. What a message
// quotes from the file is cut to a few dozen characters, control characters
// shown as "�".
#include <QString>
#include <QtGlobal>
#include <QStringList>

#include <array>
#include <vector>

namespace zb40 {

inline constexpr unsigned kFirstPortNumber = 1;
inline constexpr unsigned kLastPortNumber = 8;

struct PortMapLine {
    enum class Kind {
        Blank,     // empty or blanks only
        Comment,   // "#" …
        Entry,     // N=/dev/…
        NoEquals,  // no "="
        BadNumber, // before "=": not a number from 1 to 8
        NoDevice,  // nothing after "="
        NotAPath,  // the device is not a path from the root ("/…"), nor on Windows a port name
        ControlCharacter, // the device holds a control character
    };
    Kind kind = Kind::Blank;
    unsigned number = 0; // Entry, NotAPath, NoDevice when the number is good
    QString numberText;  // the text before "=", trimmed
    QString device;      // the text after "=", trimmed
};

// The system whose device names a map is read for: the rules differ only in
// what a device may be.
enum class PortMapSystem {
    Posix,   // a path from the root
    Windows, // a path from the root, "COM<n>" (any case, n from 1 to 256) or "\\.\<name>"
};
#ifdef Q_OS_WIN
inline constexpr PortMapSystem kThisPortMapSystem = PortMapSystem::Windows;
#else
inline constexpr PortMapSystem kThisPortMapSystem = PortMapSystem::Posix;
#endif

PortMapLine parsePortMapLine(const QString &line, PortMapSystem system = kThisPortMapSystem);

// Why a map cannot name `device` (trimmed) on `system`; empty when it can.
QString portMapDeviceProblem(const QString &device, PortMapSystem system = kThisPortMapSystem);

struct PortMapProblem {
    int line = 0; // counted from 1
    QString reason;
};

struct ParsedPortMap {
    std::array<QString, kLastPortNumber + 1> devices; // by port number; empty: not mapped
    std::vector<PortMapProblem> problems;             // the lines skipped, in file order
};

ParsedPortMap parsePortMap(const QString &text, PortMapSystem system = kThisPortMapSystem);

// The map text with port `number` mapped to `device`: the first line of that
// number is replaced in place, every other line (comments, blank lines, other
// numbers) is kept; a number not yet mapped gets a new last line.
QString withPortMapLine(const QString &text, unsigned number, const QString &device,
                        PortMapSystem system = kThisPortMapSystem);

// The line that maps `number` to `device`.
QString portMapLine(unsigned number, const QString &device);

} // namespace zb40

#pragma once
// The port map: a plain text file in which the installer says which device a
// port number stands for, without root and without udev rules. One line per
// port, "N=/dev/…" with N from 1 to 8; blank lines and lines starting with
// "#" are ignored, blanks around the number and the device are allowed.
//
// A line that cannot be used is skipped with a message naming it; the first
// line of a number counts, a later one for the same number is skipped.
#include <QString>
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
        NotAPath,  // the device is not a path from the root ("/…")
    };
    Kind kind = Kind::Blank;
    unsigned number = 0; // Entry, NotAPath, NoDevice when the number is good
    QString numberText;  // the text before "=", trimmed
    QString device;      // the text after "=", trimmed
};

PortMapLine parsePortMapLine(const QString &line);

struct PortMapProblem {
    int line = 0; // counted from 1
    QString reason;
};

struct ParsedPortMap {
    std::array<QString, kLastPortNumber + 1> devices; // by port number; empty: not mapped
    std::vector<PortMapProblem> problems;             // the lines skipped, in file order
};

ParsedPortMap parsePortMap(const QString &text);

// The map text with port `number` mapped to `device`: the first line of that
// number is replaced in place, every other line (comments, blank lines, other
// numbers) is kept; a number not yet mapped gets a new last line.
QString withPortMapLine(const QString &text, unsigned number, const QString &device);

// The line that maps `number` to `device`.
QString portMapLine(unsigned number, const QString &device);

} // namespace zb40

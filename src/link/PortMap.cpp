/*
 * Reads and edits the text that maps port numbers to serial devices, one N=device line each.
 * parsePortMapLine sorts a line into a kind, and parsePortMap and withPortMapLine both build on
 * it, so reading and editing agree on which number a line belongs to. Faulty lines do not stop the
 * parse: each becomes a problem with its line number and a Polish message, and the remaining lines
 * still count.
 */
#include "link/PortMap.h"

#include "core/ShownText.h"

#include <algorithm>

namespace zb40 {

namespace {

// "1" … "8" exactly (no sign, no leading zero), or 0.
unsigned portNumberOf(const QString &text) {
    if (text.size() != 1) return 0;
    const QChar c = text.front();
    if (c < QLatin1Char('1') || c > QLatin1Char('0' + kLastPortNumber)) return 0;
    return unsigned(c.unicode() - '0');
}

// What a message quotes from the file: at most this many characters.
constexpr qsizetype kQuotedLength = 40;

// Tab and carriage return count too, but for a line of the file parsePortMapLine has trimmed the
// ends of the device by then, so a CR LF line ending raises no complaint.
bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

// Text from the file as a message may quote it: control characters as "�",
// cut to kQuotedLength characters with "…".
QString quoted(const QString &text) {
    QString shown = QString::fromStdString(shownText(text.left(kQuotedLength).toStdString()));
    if (text.size() > kQuotedLength) shown += QChar(0x2026);
    return shown;
}

// "COM1" … "COM256", any case, no leading zero: the names Windows gives ports.
bool isComName(const QString &device) {
    // At most three characters are left after "COM", so toUInt below cannot overflow; "COM256"
    // passes, "COM257" and "COM0" do not.
    if (device.size() < 4 || device.size() > 6 || device.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) != 0)
        return false;
    const QString digits = device.mid(3);
    if (digits.front() == QLatin1Char('0')) return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return digits.toUInt() <= 256;
}

bool isDeviceName(const QString &device, PortMapSystem system) {
    if (system == PortMapSystem::Posix) return device.startsWith(QLatin1Char('/'));
    // "\\.\" and a name in the device namespace: no blank, and no "/" (which
    // Windows does not read as a separator there).
    const auto name = QStringView(device).mid(4);
    // The prefix is 4 characters long and name is what follows it: "\\.\COM12" passes, "\\.\"
    // alone does not.
    return isComName(device) || (device.startsWith(QLatin1String("\\\\.\\")) && !name.isEmpty() &&
                                 !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char(' ')));
}

QString reasonFor(const PortMapLine &line, PortMapSystem system) {
    using K = PortMapLine::Kind;
    switch (line.kind) {
    case K::NoEquals:
        return system == PortMapSystem::Windows
                   ? QStringLiteral("brak znaku „=” (wiersz ma mieć postać N=COMn)")
                   : QStringLiteral("brak znaku „=” (wiersz ma mieć postać N=/dev/urządzenie)");
    case K::BadNumber:
        return QStringLiteral("przed „=” ma być numer portu od 1 do 8, a jest „%1”").arg(quoted(line.numberText));
    case K::NoDevice: return QStringLiteral("brak urządzenia po „=”");
    case K::NotAPath:
    case K::ControlCharacter: return portMapDeviceProblem(line.device, system);
    case K::Blank:
    case K::Comment:
    case K::Entry: break;
    }
    return {};
}

PortMapLine::Kind deviceKind(const QString &device, PortMapSystem system) {
    using K = PortMapLine::Kind;
    if (device.isEmpty()) return K::NoDevice;
    // Before the name test, because a POSIX path with a tab inside still starts with "/" and would
    // pass as an Entry.
    if (std::any_of(device.cbegin(), device.cend(), isControl)) return K::ControlCharacter;
    if (!isDeviceName(device, system)) return K::NotAPath;
    return K::Entry;
}

} // namespace

QString portMapDeviceProblem(const QString &device, PortMapSystem system) {
    using K = PortMapLine::Kind;
    switch (deviceKind(device, system)) {
    case K::NoDevice: return QStringLiteral("brak urządzenia po „=”");
    case K::ControlCharacter: {
        // deviceKind has found such a character with the same test, so c is not the end and may be
        // dereferenced; a tab is shown as U+0009.
        const auto c = std::find_if(device.cbegin(), device.cend(), isControl);
        return QStringLiteral("urządzenie „%1” zawiera znak sterujący (U+%2)")
            .arg(quoted(device))
            .arg(QString::number(c->unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper());
    }
    case K::NotAPath:
        return system == PortMapSystem::Windows
                   ? QStringLiteral("urządzenie „%1” nie jest nazwą portu (COM1 do COM256) ani ścieżką urządzenia "
                                    "(\\\\.\\…)")
                         .arg(quoted(device))
                   : QStringLiteral("urządzenie „%1” nie jest pełną ścieżką (ma się zaczynać od „/”)")
                         .arg(quoted(device));
    default: break;
    }
    return {};
}

PortMapLine parsePortMapLine(const QString &text, PortMapSystem system) {
    using K = PortMapLine::Kind;
    PortMapLine line;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return line;
    if (trimmed.startsWith(QLatin1Char('#'))) {
        line.kind = K::Comment;
        return line;
    }
    // The first "=" divides the line, later ones belong to the device: "3=/dev/a=b" gives port 3
    // and "/dev/a=b".
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0) {
        line.kind = K::NoEquals;
        return line;
    }
    line.numberText = trimmed.left(equals).trimmed();
    line.device = trimmed.mid(equals + 1).trimmed();
    line.number = portNumberOf(line.numberText);
    // A wrong number hides a wrong device, so a line reports one problem. The number stays set
    // when the device is bad, which lets withPortMapLine replace that line.
    line.kind = line.number == 0 ? K::BadNumber : deviceKind(line.device, system);
    return line;
}

ParsedPortMap parsePortMap(const QString &text, PortMapSystem system) {
    ParsedPortMap map;
    std::array<int, kLastPortNumber + 1> mappedAt{}; // line of each number's entry
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i) + 1;
        const PortMapLine line = parsePortMapLine(lines[i], system);
        if (line.kind == PortMapLine::Kind::Blank || line.kind == PortMapLine::Kind::Comment) continue;
        if (line.kind != PortMapLine::Kind::Entry) {
            map.problems.push_back({lineNumber, reasonFor(line, system)});
            continue;
        }
        // The first valid entry keeps the number; 0 is free to mean "none yet" because lines count
        // from 1. A faulty line leaves no mark here, so it does not block a later good one.
        if (mappedAt[line.number] != 0) {
            map.problems.push_back({lineNumber, QStringLiteral("port %1 jest już przypisany w wierszu %2")
                                                    .arg(line.number)
                                                    .arg(mappedAt[line.number])});
            continue;
        }
        mappedAt[line.number] = lineNumber;
        map.devices[line.number] = line.device;
    }
    return map;
}

QString portMapLine(unsigned number, const QString &device) {
    return QStringLiteral("%1=%2").arg(number).arg(device);
}

QString withPortMapLine(const QString &text, unsigned number, const QString &device, PortMapSystem system) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // split turns "1=COM3" with its line feed into "1=COM3" and an empty text; left in, that would
    // put a blank line before an appended entry. An empty map leaves no lines at all.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast(); // the final line feed
    bool replaced = false;
    for (QString &line : lines) {
        // Also finds a line whose device is faulty. Later lines with the same number stay as they
        // are; once this one is a valid entry, parsePortMap reports the valid ones among them as
        // repeats.
        if (parsePortMapLine(line, system).number == number) {
            line = portMapLine(number, device);
            replaced = true;
            break;
        }
    }
    if (!replaced) lines.append(portMapLine(number, device));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace zb40

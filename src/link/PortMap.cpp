#include "link/PortMap.h"

namespace zb40 {

namespace {

// "1" … "8" exactly (no sign, no leading zero), or 0.
unsigned portNumberOf(const QString &text) {
    if (text.size() != 1) return 0;
    const QChar c = text.front();
    if (c < QLatin1Char('1') || c > QLatin1Char('0' + kLastPortNumber)) return 0;
    return unsigned(c.unicode() - '0');
}

QString reasonFor(const PortMapLine &line) {
    using K = PortMapLine::Kind;
    switch (line.kind) {
    case K::NoEquals: return QStringLiteral("brak znaku \"=\" (wiersz ma mieć postać N=/dev/urządzenie)");
    case K::BadNumber:
        return QStringLiteral("przed \"=\" ma być numer portu od 1 do 8, a jest \"%1\"").arg(line.numberText);
    case K::NoDevice: return QStringLiteral("brak urządzenia po \"=\"");
    case K::NotAPath:
        return QStringLiteral("urządzenie \"%1\" nie jest pełną ścieżką (ma się zaczynać od \"/\")").arg(line.device);
    case K::Blank:
    case K::Comment:
    case K::Entry: break;
    }
    return {};
}

} // namespace

PortMapLine parsePortMapLine(const QString &text) {
    using K = PortMapLine::Kind;
    PortMapLine line;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return line;
    if (trimmed.startsWith(QLatin1Char('#'))) {
        line.kind = K::Comment;
        return line;
    }
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0) {
        line.kind = K::NoEquals;
        return line;
    }
    line.numberText = trimmed.left(equals).trimmed();
    line.device = trimmed.mid(equals + 1).trimmed();
    line.number = portNumberOf(line.numberText);
    if (line.number == 0) line.kind = K::BadNumber;
    else if (line.device.isEmpty()) line.kind = K::NoDevice;
    else if (!line.device.startsWith(QLatin1Char('/'))) line.kind = K::NotAPath;
    else line.kind = K::Entry;
    return line;
}

ParsedPortMap parsePortMap(const QString &text) {
    ParsedPortMap map;
    std::array<int, kLastPortNumber + 1> mappedAt{}; // line of each number's entry
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i) + 1;
        const PortMapLine line = parsePortMapLine(lines[i]);
        if (line.kind == PortMapLine::Kind::Blank || line.kind == PortMapLine::Kind::Comment) continue;
        if (line.kind != PortMapLine::Kind::Entry) {
            map.problems.push_back({lineNumber, reasonFor(line)});
            continue;
        }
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

QString withPortMapLine(const QString &text, unsigned number, const QString &device) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast(); // the final line feed
    bool replaced = false;
    for (QString &line : lines) {
        if (parsePortMapLine(line).number == number) {
            line = portMapLine(number, device);
            replaced = true;
            break;
        }
    }
    if (!replaced) lines.append(portMapLine(number, device));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace zb40

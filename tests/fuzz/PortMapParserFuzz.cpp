// libFuzzer target for the port map parser (built by scripts/fuzz.sh). The
// input is taken as a map file, read for both systems' device rules; the
// invariants are those a broken map must never break: a taken device holds
// no control character and names a device of its system, every skipped line
// has one message of bounded length without control characters, and setting
// a port's line gives exactly that port that device.
#include "link/PortMap.h"

#include "FuzzCheck.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace zb40;

using zb40fuzz::check;

bool hasControl(const QString &text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

void checkMap(const QString &text, PortMapSystem system) {
    const ParsedPortMap map = parsePortMap(text, system);
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    check(qsizetype(map.problems.size()) <= lines, "at most one problem per line");
    int previousLine = 0;
    for (const PortMapProblem &p : map.problems) {
        check(p.line > previousLine && p.line <= lines, "problems in file order, on lines of the file");
        previousLine = p.line;
        check(!p.reason.isEmpty(), "a problem has a reason");
        check(!hasControl(p.reason), "no control character in a message");
        check(p.reason.size() <= 140, "a message does not grow with the line");
    }
    check(map.devices[0].isEmpty(), "port 0 has no device");
    for (unsigned n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
        const QString &device = map.devices[n];
        if (device.isEmpty()) continue;
        check(!hasControl(device), "a taken device holds no control character");
        check(device == device.trimmed(), "a taken device is trimmed");
        check(portMapDeviceProblem(device, system).isEmpty(), "a taken device names a device of its system");
        if (system == PortMapSystem::Posix) check(device.startsWith(QLatin1Char('/')), "a POSIX device is a path");
    }

    const QString device = system == PortMapSystem::Posix ? QStringLiteral("/dev/ttyUSB0") : QStringLiteral("COM14");
    const ParsedPortMap set = parsePortMap(withPortMapLine(text, 3, device, system), system);
    check(set.devices[3] == device, "setting port 3 maps port 3 to that device");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkMap(text, PortMapSystem::Posix);
    checkMap(text, PortMapSystem::Windows);
    return 0;
}

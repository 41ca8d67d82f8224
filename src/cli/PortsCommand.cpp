// ports: which device each port number means here, and the port map.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/ModuleSession.h"
#include "link/PortNames.h"
#include "link/PortProbe.h"
#include "link/SystemPorts.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace zb40::cli {

namespace {

// None leaves the switch for the empty text. There is no default label, so a compiler can warn
// when a rule is added without its text.
QString ruleText(PortRule rule) {
    switch (rule) {
    case PortRule::PortDir: return QStringLiteral("ZB40_PORT_DIR");
    case PortRule::Map: return QStringLiteral("mapa portów");
    case PortRule::Alias: return QStringLiteral("dowiązanie");
    case PortRule::Standard: return QStringLiteral("zwykła reguła");
    case PortRule::None: break;
    }
    return {};
}

// NotProbed says only that the device is there, because whether it is free takes an opening to
// find out. Unknown is the case that reaches the last return, "no such device".
QString useText(const PortProbe &probe) {
    using U = PortProbe::Use;
    switch (probe.use) {
    case U::Free: return QStringLiteral("jest, wolny");
    case U::Held:
        // A PID of zero means the holder is not known, and the number is left out.
        return probe.holderPid ? QStringLiteral("jest, zajęty przez inny program (PID %1)").arg(probe.holderPid)
                               : QStringLiteral("jest, zajęty przez inny program");
    case U::NoAccess: return QStringLiteral("jest, brak uprawnień do otwarcia (%1)").arg(probe.reason);
    case U::Failed: return QStringLiteral("jest, nie daje się otworzyć (%1)").arg(probe.reason);
    case U::NotProbed: return QStringLiteral("jest");
    case U::Bluetooth: return QStringLiteral("jest, port Bluetooth (nie otwierany: może czekać kilkadziesiąt sekund)");
    case U::Unknown: break;
    }
    return QStringLiteral("nie ma takiego urządzenia");
}

QString usbText(const PortProbe &probe) {
    if (!probe.usb) return {};
    // Both numbers are padded to four hexadecimal digits: vendor 1027 (0x403) and product 24577
    // (0x6001) give "USB 0403:6001". The texts after them are added only when the device supplies
    // them.
    QStringList parts{QStringLiteral("USB %1:%2").arg(probe.vendorId, 4, 16, QLatin1Char('0')).arg(probe.productId, 4, 16, QLatin1Char('0'))};
    if (!probe.manufacturer.isEmpty()) parts << probe.manufacturer;
    if (!probe.product.isEmpty()) parts << probe.product;
    if (!probe.serialNumber.isEmpty()) parts << QStringLiteral("nr seryjny %1").arg(probe.serialNumber);
    return parts.join(QStringLiteral(", "));
}

void reportMapProblems(const PortMap &map, Console &console) {
    for (const QString &problem : map.problems) console.message(problem);
}

// Writes the line of `--map N DEVICE`.
int writeMapLine(const QString &command, const QStringList &values, Console &console) {
    const unsigned number = parsePortNumber(command, values.at(0));
    const QString device = values.at(1);
    // On a Posix system a bare name such as "ttyUSB0" is refused; elsewhere device names need not
    // begin with a slash.
    if (kThisPortMapSystem == PortMapSystem::Posix && !device.startsWith(QLatin1Char('/')))
        throw usageError(command,
                         QStringLiteral("urządzenie %1 ma być pełną ścieżką, zaczynającą się od „/”").arg(quotedArgument(device)));
    // The two failures end differently: a refused device is a usage error, while a file that could
    // not be handled gives kFileError. Past both tests the line is stored.
    const PortAssignment assignment = assignPortNumber(number, device);
    if (assignment.result == PortAssignment::Result::DeviceRefused) throw usageError(command, assignment.problem);
    if (assignment.result == PortAssignment::Result::FileFailed) throw CommandError(kFileError, assignment.problem);
    console.out << QStringLiteral("Zapisano w %1: %2\n").arg(QDir::toNativeSeparators(portMapPath()), portMapLine(number, device));
    // A missing device only earns a warning, after the line is written, so an adapter can be given
    // its number while it is unplugged.
    if (!probePort(device, systemPorts().list()).exists) console.message(QStringLiteral("uwaga: urządzenia %1 teraz nie ma").arg(device));
    if (portDirOverrides())
        console.message(QStringLiteral("uwaga: ustawione jest ZB40_PORT_DIR, więc mapa portów nie jest używana"));
    return kSuccess;
}

} // namespace

QString portsHelp() {
    // The path of the map is filled in at %1, so any other percent sign followed by a digit in
    // this text would be taken for a place marker too.
    return QStringLiteral(
               "Użycie: zb40ctl ports [--probe] [--map N URZĄDZENIE]\n"
               "\n"
               "Dla portów 1–8 pokazuje urządzenie, które każdy oznacza na tym komputerze\n"
               "(ta sama reguła co w oknie programu, z mapą portów), czy istnieje, czy trzyma\n"
               "go inny program, a dla przejściówek USB producenta, produkt i numer seryjny.\n"
               "Potem wymienia urządzenia szeregowe, do których nie prowadzi żaden numer,\n"
               "każde z wierszem mapy portów, który by je przypisał.\n"
               "\n"
               "Bez --probe żaden port nie jest otwierany; to, czy port jest wolny, sprawdza\n"
               "dopiero --probe (otwarcie podnosi DTR i RTS, co niektóre urządzenia resetuje).\n"
               "\n"
               "Opcje:\n"
               "      --probe             otwiera na chwilę każdy port, który jest, żeby\n"
               "                          sprawdzić, czy jest wolny (porty Bluetooth pomija)\n"
               "      --map N URZĄDZENIE  zapisuje w mapie portów wiersz N=URZĄDZENIE: zastępuje\n"
               "                          wiersz portu N, inne wiersze i komentarze zostają\n"
               "  -h, --help              ta pomoc\n"
               "\n"
               "Mapa portów: %1\n")
        .arg(QDir::toNativeSeparators(portMapPath()));
}

int runPorts(const Command &self, const QStringList &arguments, Console &console) {
    const QString name = QString::fromUtf8(self.name);
    // `map` is declared without a value of its own: N and the device arrive as positional
    // arguments. That is why parse() admits up to two of them, and why the tests below require
    // exactly two with --map and none without it.
    CommandArguments args(self, {QCommandLineOption(QStringLiteral("map")), QCommandLineOption(QStringLiteral("probe"))});
    if (!args.parse(arguments, console, 0, 2, QStringLiteral("za dużo argumentów"))) return kSuccess;
    const QStringList values = args.positional();
    if (args.isSet(QStringLiteral("map"))) {
        if (values.size() != 2) throw usageError(name, QStringLiteral("--map wymaga numeru portu i urządzenia"));
        return writeMapLine(name, values, console);
    }
    if (!values.isEmpty()) throw usageError(name, QStringLiteral("nieoczekiwany argument %1").arg(quotedArgument(values.front())));
    const ProbeDepth depth = args.isSet(QStringLiteral("probe")) ? ProbeDepth::Open : ProbeDepth::Presence;

    // Stays empty when ZB40_PORT_DIR is set; the file is then not read, and its problems are not
    // reported.
    PortMap map;
    if (portDirOverrides()) {
        if (QFileInfo::exists(portMapPath()))
            console.message(QStringLiteral("uwaga: ustawione jest ZB40_PORT_DIR, więc mapa portów %1 nie jest używana")
                                .arg(QDir::toNativeSeparators(portMapPath())));
    } else {
        map = readPortMap();
        reportMapProblems(map, console);
    }

    // Listed once, so both loops below work from the same set of devices even if one is plugged in
    // meanwhile.
    const QList<SystemPort> available = systemPorts().list();
    QSet<QString> reached;
    QSet<unsigned> unused; // numbers whose device does not exist
    for (unsigned n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
        const PortDevice port = portDevice(n, map);
        // This is where --probe takes effect: `depth` decides whether a port that is present may
        // also be opened.
        const PortProbe probe = probePort(port.device, available, depth);
        QString line = QStringLiteral("COM%1: %2 (%3): %4").arg(n).arg(port.device, ruleText(port.rule), useText(probe));
        if (probe.usb) line += QStringLiteral("; ") + usbText(probe);
        console.out << line << '\n';
        // Stored under deviceKey, which the second loop applies as well; the keys must agree for a
        // listed device to count as reached. Numbers without a device are kept as candidates for
        // the suggested map lines.
        if (probe.exists) reached.insert(deviceKey(port.device));
        else unused.insert(n);
    }

    console.out << "\nUrządzenia szeregowe bez numeru portu:";
    bool any = false;
    for (const SystemPort &listed : available) {
        const QString device = listed.device;
        if (reached.contains(deviceKey(device))) continue;
        // Zero stands for "no number left", which works because port numbers start at 1. With 3
        // and 5 unused, the first unreached device is offered 3, the second 5, and a third gets
        // the letter N.
        unsigned suggested = 0;
        for (unsigned n = kFirstPortNumber; n <= kLastPortNumber && !suggested; ++n)
            if (unused.contains(n)) suggested = n;
        // Taking the number out keeps two devices from being offered the same one; removing zero
        // changes nothing.
        unused.remove(suggested);
        // Only the USB details are used from this probe, so the depth chosen by --probe is not
        // passed on.
        const PortProbe probe = probePort(device, available);
        console.out << "\n  " << device;
        if (probe.usb) console.out << " (" << usbText(probe) << ')';
        const QString number = suggested ? QString::number(suggested) : QStringLiteral("N");
        console.out << "\n    wiersz mapy: " << number << '=' << mapDeviceOf(listed);
        any = true;
    }
    // The heading was printed without a line break. When nothing was listed " brak" completes it
    // on the same line; otherwise the break ends the last map line.
    console.out << (any ? "\n" : " brak\n");
    return kSuccess;
}

} // namespace zb40::cli

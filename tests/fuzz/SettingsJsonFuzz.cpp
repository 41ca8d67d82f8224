// libFuzzer target for the reader of "zb40ctl make" (built by
// scripts/fuzz.sh). The input is the JSON, any bytes. What must hold: never a
// crash, a hang or a leak; a refusal is make's usage error with a message that
// names where the JSON came from and holds no control character; settings that
// are accepted go back through "show --json" and make to the same 404 bytes.
#include "cli/Console.h"
#include "cli/ExitCodes.h"
#include "cli/SettingsFromJson.h"
#include "cli/SettingsReport.h"
#include "core/SettingsRecord.h"
#include "core/ShownText.h"

#include "FuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace zb40;

using zb40fuzz::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString source = QStringLiteral("make: plik.json");
    ModuleSettings settings;
    try {
        settings = cli::settingsFromJson(json, source);
    } catch (const cli::CommandError &e) {
        check(e.exitCode() == cli::kUsage, "a refusal that is no usage error");
        const std::string message = e.message().toStdString();
        check(message.rfind("make: plik.json: ", 0) == 0 && message.size() > 20, "a refusal without its message");
        check(shownText(message) == message, "a control character in a refusal");
        return 0;
    }
    const SettingsRecordBytes record = encodeRecord(settings);
    const QString shown = cli::settingsJson(settings);
    ModuleSettings again;
    try {
        again = cli::settingsFromJson(shown.toUtf8(), source);
    } catch (const cli::CommandError &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(shown));
        check(false, "make refuses what show --json printed");
    }
    check(encodeRecord(again) == record, "show --json and make do not give the same record");
    return 0;
}

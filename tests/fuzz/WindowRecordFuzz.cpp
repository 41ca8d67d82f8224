// libFuzzer target: a settings file's record through the real window (built
// by scripts/fuzz.sh). The first 404 bytes are the record (zero where the input
// is shorter). It is laid into the window as "Załaduj" does and saved as
// "Zapisz" does; the window must show what the window's rules give
// (tests/app/WindowRoundTripRules.h) and the saved record must be that.
#include "WindowFuzzHost.h"

#include "core/ModuleSettingsFields.h"
#include "core/SettingsRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

using namespace zb40;
namespace rules = zb40test::window_rules;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    zb40fuzz::host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using zb40fuzz::check;
    SettingsRecordBytes record{};
    if (size) std::memcpy(record.data(), data, std::min(size, kRecordSize));

    TForm1 &w = zb40fuzz::host().reset(rules::Prior::None);
    const RecordReading reading = decodeRecord(record.data(), record.size());
    w.applySettings(reading.settings, SettingsScope::FileRecord); // what Odczyt lays in
    const ModuleSettings shown = rules::shownAfterLoad(reading, kTextFields, ModuleSettings{});
    if (const ModuleSettings s = w.settings(); !(s == shown))
        check(false, "the window after a load:" + zb40fuzz::differences(s, shown));
    const std::string broken = zb40fuzz::brokenControlRule(w);
    check(broken.empty(), broken);

    const SettingsRecordBytes saved = encodeRecord(w.settings()); // what Zapis writes
    const std::string why = rules::recordFlagRuleBreak(record, saved);
    check(why.empty(), "the record saved: " + why);
    return 0;
}

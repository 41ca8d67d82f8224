// libFuzzer target for "zb40ctl show --json" read back by "zb40ctl make"
// (built by scripts/fuzz.sh). The input is a settings file's first 404 bytes,
// any bytes: stray characters, "F" in a phone number, indexes outside their
// lists. make must take back what show --json prints of it, and give the same
// bytes in every slot that the record defines: each text as a reader takes it
// (up to its length byte, its slot's capacity and its first zero byte) with
// zeros after it, each list index (one outside its list reads as -1), each
// flag as 0 or 1.
#include "cli/Console.h"
#include "cli/SettingsFromJson.h"
#include "cli/SettingsReport.h"
#include "core/SettingsRecord.h"

#include "FuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace zb40;

using zb40fuzz::check;

// The record's slots, as the settings file's table lays them out.
struct TextSlot {
    std::size_t offset, capacity;
};
constexpr TextSlot kTexts[] = {
    {0, 20},  {32, 20},  {53, 20},  {74, 20},  {95, 20},  {116, 20}, {137, 20}, {168, 5},
    {224, 4}, {229, 4},  {234, 4},  {239, 4},  {244, 4},  {249, 4},  {254, 4},  {259, 4},
    {264, 4}, {269, 4},  {274, 4},  {279, 4},  {284, 4},  {289, 4},  {294, 4},  {299, 4},
    {304, 4}, {309, 4},  {314, 4},  {319, 4},  {324, 4},  {378, 20},
};
struct IndexSlot {
    std::size_t offset;
    std::int32_t items;
};
constexpr IndexSlot kIndexes[] = {
    {160, 4},  {164, 2},  {176, 25}, {180, 4},  {184, 99}, {188, 99}, {192, 99},
    {196, 99}, {200, 4},  {204, 25}, {208, 99}, {212, 99}, {216, 99}, {220, 99},
};

std::int32_t indexAt(const std::uint8_t *r, std::size_t offset) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t(r[offset + i]) << (8 * i);
    return std::int32_t(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::uint8_t original[kRecordSize] = {};
    std::memcpy(original, data, std::min(size, kRecordSize));
    original[400] = size >= kRecordSize ? original[400] : 0; // a short file reads "bez potw." as cleared
    const ModuleSettings settings = decodeRecord(size ? data : nullptr, size).settings;
    const QString json = cli::settingsJson(settings);
    ModuleSettings made;
    try {
        made = cli::settingsFromJson(json.toUtf8(), QStringLiteral("make: standardowe wejście"));
    } catch (const cli::CommandError &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(json));
        check(false, "make refuses what show --json printed");
    }
    const SettingsRecordBytes r = encodeRecord(made);
    for (const TextSlot &t : kTexts) {
        std::size_t length = std::min<std::size_t>(original[t.offset], t.capacity);
        const std::uint8_t *first = original + t.offset + 1;
        length = std::size_t(std::find(first, first + length, 0) - first);
        check(r[t.offset] == length, "a text's length");
        check(std::memcmp(r.data() + t.offset + 1, first, length) == 0, "a text's characters");
        for (std::size_t i = length; i < t.capacity; ++i) check(r[t.offset + 1 + i] == 0, "a text's slot after it");
    }
    for (const IndexSlot &slot : kIndexes) {
        const std::int32_t v = indexAt(original, slot.offset);
        check(indexAt(r.data(), slot.offset) == (v >= 0 && v < slot.items ? v : -1), "a list's index");
    }
    for (std::size_t o = 329; o <= 377; ++o) check(r[o] == (original[o] != 0 ? 1 : 0), "a flag");
    for (const std::size_t o : {std::size_t(399), std::size_t(400)}) check(r[o] == (original[o] != 0 ? 1 : 0), "a flag");
    return 0;
}

/*
 * Converts ModuleSettings to and from the fixed-size record. Three tables pair a byte offset with
 * a pointer to the settings member stored there, and encodeRecord and decodeRecord walk the same
 * tables, so an edit to a table changes writing and reading together. Bytes that no table entry
 * covers stay zero on writing and are ignored on reading. Values that do not fit are narrowed: a
 * long text is cut, and an index outside its list reads as -1.
 */
#include "core/SettingsRecord.h"

#include "core/Cp1250.h"
#include "core/ModuleSettingsFields.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zb40 {

namespace {

// The length byte sits at offset and the text follows it, so a slot takes capacity + 1 bytes: the
// phone at 32 covers 32 to 52, and the next slot starts at 53.
struct TextSlot {
    std::size_t offset;
    std::size_t capacity;
    std::string ModuleSettings::*member;
};

struct IndexSlot {
    std::size_t offset;
    int ModuleSettings::*member;
};

struct FlagSlot {
    std::size_t offset;
    bool ModuleSettings::*member;
};

using M = ModuleSettings;

constexpr std::size_t kPhoneCapacity = 20;
constexpr std::size_t kCodeCapacity = 4;

// Slots must not overlap, and offsets are part of the file format, so moving one makes existing
// files read wrongly.
constexpr TextSlot kTextSlots[] = {
    {0, kPhoneCapacity, &M::MaskEdit2},
    // 21: a reserved text slot of capacity 10, always empty
    {32, kPhoneCapacity, &M::Prog1},
    {53, kPhoneCapacity, &M::Prog2},
    {74, kPhoneCapacity, &M::MaskEditGlowny},
    {95, kPhoneCapacity, &M::MaskEditClip},
    {116, kPhoneCapacity, &M::MaskEditZapas},
    {137, kPhoneCapacity, &M::MaskEditKlient},
    {168, 5, &M::KodTest},
    {224, kCodeCapacity, &M::LB},
    {229, kCodeCapacity, &M::PF},
    {234, kCodeCapacity, &M::IN8},
    {239, kCodeCapacity, &M::IN7},
    {244, kCodeCapacity, &M::IN6},
    {249, kCodeCapacity, &M::IN5},
    {254, kCodeCapacity, &M::IN4},
    {259, kCodeCapacity, &M::IN3},
    {264, kCodeCapacity, &M::IN2},
    {269, kCodeCapacity, &M::IN1},
    {274, kCodeCapacity, &M::SB},
    {279, kCodeCapacity, &M::PFp},
    {284, kCodeCapacity, &M::IN8p},
    {289, kCodeCapacity, &M::IN7p},
    {294, kCodeCapacity, &M::IN6p},
    {299, kCodeCapacity, &M::IN5p},
    {304, kCodeCapacity, &M::IN4p},
    {309, kCodeCapacity, &M::IN3p},
    {314, kCodeCapacity, &M::IN2p},
    {319, kCodeCapacity, &M::IN1p},
    {324, kCodeCapacity, &M::SBp},
    {378, kPhoneCapacity, &M::MaskEdit1},
};

// Each entry takes four bytes from its offset. KodTest ends at 173, so bytes 174 and 175 are fill
// before the index at 176.
constexpr IndexSlot kIndexSlots[] = {
    {160, &M::RodzTest},  {164, &M::TypTest},     {176, &M::CzasTestGodz}, {180, &M::CzasTestKwad},
    {184, &M::LimitSms},  {188, &M::LimitCzas},   {192, &M::CzasBlok},     {196, &M::CzasPrzel},
    {200, &M::CzasZas},   {204, &M::CzasZasGodz}, {208, &M::CzasClip},     {212, &M::IloscProb},
    {216, &M::OkresProb}, {220, &M::CzasPol},
};

constexpr FlagSlot kFlagSlots[] = {
    {329, &M::b1},  {330, &M::b2},  {331, &M::b3},  {332, &M::b4},  {333, &M::b5},  {334, &M::b6},
    {335, &M::b7},  {336, &M::b8},  {337, &M::b9},  {338, &M::b10}, {339, &M::b11},
    {340, &M::a1},  {341, &M::a2},  {342, &M::a3},  {343, &M::a4},  {344, &M::a5},  {345, &M::a6},
    {346, &M::a7},  {347, &M::a8},  {348, &M::a9},  {349, &M::a10}, {350, &M::a11},
    {351, &M::c2},  {352, &M::c3},  {353, &M::c4},  {354, &M::c5},  {355, &M::c6},  {356, &M::c7},
    {357, &M::c8},  {358, &M::c9},  {359, &M::c10}, {360, &M::c11},
    {361, &M::d2},  {362, &M::d3},  {363, &M::d4},  {364, &M::d5},  {365, &M::d6},  {366, &M::d7},
    {367, &M::d8},  {368, &M::d9},  {369, &M::d10}, {370, &M::d11},
    {371, &M::RadioButton1}, {372, &M::RadioButton2}, {373, &M::RadioButton3}, {374, &M::RadioButton4},
    {375, &M::RadioPLUS},    {376, &M::RadioIDEA},    {377, &M::RadioERA},
    {399, &M::CheckBox2},    {400, &M::CheckBox3},
};

constexpr std::size_t kCheckBox3Offset = 400;

// Writes only the length and the text itself, so the rest of the slot is zero only because
// encodeRecord starts from a zeroed record. Nine digits at offset 32 put 9 in byte 32 and the
// digits in bytes 33 to 41.
void writeText(SettingsRecordBytes &r, const TextSlot &slot, const std::string &utf8)
{
    // Conversion comes before the cut because the capacity counts CP1250 bytes; cutting the UTF-8
    // text could split a character.
    std::string bytes = cp1250FromUtf8(utf8);
    if (bytes.size() > slot.capacity)
        bytes.resize(slot.capacity);
    r[slot.offset] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(r.data() + slot.offset + 1, bytes.data(), bytes.size());
}

std::string readText(const SettingsRecordBytes &r, const TextSlot &slot)
{
    // A damaged length byte must not reach into the next slot: 255 in an event code's slot reads 4
    // bytes.
    const std::size_t length = std::min<std::size_t>(r[slot.offset], slot.capacity);
    const auto *first = reinterpret_cast<const char *>(r.data() + slot.offset + 1);
    std::string bytes(first, length);
    // Without a zero byte find returns npos, the largest size, so min keeps the whole length.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    return utf8FromCp1250(bytes);
}

void writeIndex(SettingsRecordBytes &r, std::size_t offset, int index)
{
    // The unsigned form gives -1 a defined pattern, four bytes of 0xFF, and makes the shifts well
    // defined. No range is checked here; that happens on reading.
    const auto value = static_cast<std::uint32_t>(index);
    for (std::size_t i = 0; i < 4; ++i)
        r[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

int readIndex(const SettingsRecordBytes &r, std::size_t offset, int itemCount)
{
    // Built byte by byte, so the result does not depend on the machine's byte order or on the
    // offset's alignment.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(r[offset + i]) << (8 * i);
    const auto index = static_cast<std::int32_t>(value);
    // With itemCount 3, the values 0 to 2 are kept, while 3 or -5 gives -1.
    return index >= 0 && index < itemCount ? index : -1;
}

} // namespace

SettingsRecordBytes encodeRecord(const ModuleSettings &s)
{
    SettingsRecordBytes r{};
    for (const TextSlot &slot : kTextSlots)
        writeText(r, slot, s.*slot.member);
    for (const IndexSlot &slot : kIndexSlots)
        writeIndex(r, slot.offset, s.*slot.member);
    for (const FlagSlot &slot : kFlagSlots)
        r[slot.offset] = s.*slot.member ? 1 : 0;
    return r;
}

// Looks the member up in the table that writeText uses, so the limit reported here is the one at
// which encoding cuts.
std::size_t recordTextCapacity(std::string ModuleSettings::*member)
{
    for (const TextSlot &slot : kTextSlots)
        if (slot.member == member)
            return slot.capacity;
    return 0;
}

RecordReading decodeRecord(const std::uint8_t *data, std::size_t size)
{
    // Copying into a zeroed full-size buffer lets the slot readers use their offsets without
    // checking the input's size.
    SettingsRecordBytes r{};
    const std::size_t available = std::min(size, kRecordSize);
    // The guard keeps a null data pointer away from memcpy when size is 0.
    if (available > 0)
        std::memcpy(r.data(), data, available);

    RecordReading reading;
    reading.complete = size >= kRecordSize;
    reading.bytesRead = available;
    // Matters for 401 to 403 bytes, where the flag's byte was copied but the record still counts
    // as incomplete.
    if (!reading.complete)
        r[kCheckBox3Offset] = 0;

    ModuleSettings &s = reading.settings;
    for (const TextSlot &slot : kTextSlots)
        s.*slot.member = readText(r, slot);
    for (const IndexSlot &slot : kIndexSlots)
        s.*slot.member = readIndex(r, slot.offset, listItemCount(slot.member));
    for (const FlagSlot &slot : kFlagSlots)
        s.*slot.member = r[slot.offset] != 0;
    return reading;
}

} // namespace zb40

#pragma once
// The settings file's record: 404 bytes at the start of a *.dan file, one slot
// per saved window field (texts in CP1250 with a length byte, list indexes as
// little-endian signed 32-bit integers, flags as one byte).
#include "core/ModuleSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zb40 {

inline constexpr std::size_t kRecordSize = 404;

using SettingsRecordBytes = std::array<std::uint8_t, kRecordSize>;

// The record of the settings. Texts are converted to CP1250 and cut to their
// slot's capacity; unused bytes, the reserved slot and the fill bytes are zero.
// OldPIN, OperPIN, NewPIN and CheckBox1 are not saved.
SettingsRecordBytes encodeRecord(const ModuleSettings &s);

struct RecordReading {
    ModuleSettings settings;
    bool complete = false; // the buffer held the whole record
    std::size_t bytesRead = 0; // bytes of the record that the buffer held (at most kRecordSize)
};

// Reads a record from `size` bytes at `data` (data may be null when size is 0).
// Bytes past `size` (up to kRecordSize) read as zero, and an incomplete record
// always reads CheckBox3 as cleared. Bytes after kRecordSize are ignored.
//  - Texts come back as stored, in UTF-8, not laid out in any template; a length
//    byte above the slot's capacity takes the whole slot and nothing beyond it,
//    and a text ends at its first zero byte.
//  - A list index outside its list (the list's size is known) reads as -1.
//  - Any non-zero flag byte reads as set.
//  - OldPIN, OperPIN, NewPIN and CheckBox1 keep their default values.
RecordReading decodeRecord(const std::uint8_t *data, std::size_t size);

// The number of CP1250 bytes that the slot of a text holds (20 for a phone
// number, 5 for KodTest, 4 for an event code), or 0 for a text that the record
// does not carry.
std::size_t recordTextCapacity(std::string ModuleSettings::*member);

} // namespace zb40

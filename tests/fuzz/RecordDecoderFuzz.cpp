// libFuzzer target for the settings record decoder and encoder (built by
// scripts/fuzz.sh). The input is taken as the contents of a settings file.
#include "CanonicalFrame.h"

#include "core/SettingsRecord.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/ParameterFrame.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace zb40;
    const RecordReading reading = decodeRecord(size ? data : nullptr, size);
    check(reading.complete == (size >= kRecordSize), "complete");
    if (!reading.complete)
        check(!reading.settings.CheckBox3, "incomplete record keeps CheckBox3 cleared");

    // What was read is saved and read again unchanged.
    const SettingsRecordBytes saved = encodeRecord(reading.settings);
    check(saved.size() == kRecordSize, "record size");
    for (const std::size_t zero : {21u, 158u, 159u, 174u, 175u, 401u, 402u, 403u})
        check(saved[zero] == 0, "reserved and fill bytes are zero");
    const RecordReading again = decodeRecord(saved.data(), saved.size());
    check(again.complete, "a saved record is complete");
    check(again.settings == reading.settings, "record round trip");
    check(encodeRecord(again.settings) == saved, "record encoding is stable");

    // Whatever a file holds can be written into a frame, or is refused cleanly.
    try {
        const std::string frame = encodeFrame(testing_support::canonicalFrame(), reading.settings);
        check(frame.size() == kFrameLength, "frame length");
    } catch (const ConversionError &) {
    }

    // Arbitrary bytes taken as CP1250 come back unchanged through UTF-8.
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    check(cp1250FromUtf8(utf8FromCp1250(bytes)) == bytes, "CP1250 round trip");
    check(cp1250FromUtf8(bytes).size() <= bytes.size(), "UTF-8 to CP1250 never grows");
    return 0;
}

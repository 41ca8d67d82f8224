// libFuzzer target: a module frame through the real window (built by
// scripts/fuzz.sh). The first 261 bytes are the frame ('0' where the input is
// shorter); a 262nd byte chooses the network button checked before the read.
// A frame that decodes is laid into the window as "Odczytaj" does, and the
// frame "Programuj" makes of it must be the one the window's rules give
// (tests/app/WindowRoundTripRules.h): the window shows exactly the decoded
// settings, and the written frame is the frame read with them laid over it.
#include "WindowFuzzHost.h"

#include "core/ConversionError.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

using namespace zb40;
namespace rules = zb40test::window_rules;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    zb40fuzz::host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using zb40fuzz::check;
    std::string frame(reinterpret_cast<const char *>(data), std::min(size, kFrameLength));
    frame.resize(kFrameLength, '0');
    const auto before = size > kFrameLength ? rules::Prior(data[kFrameLength] % 4) : rules::Prior::None;

    TForm1 &w = zb40fuzz::host().reset(before);
    FrameReading reading;
    try {
        reading = decodeFrame(frame);
    } catch (const ConversionError &) {
        return 0; // "Odczytaj" lays nothing of it into the window
    }
    w.applyFrameReading(reading);
    const ModuleSettings shown = rules::shownAfterRead(reading, before, ModuleSettings{});
    if (const ModuleSettings s = w.settings(); !(s == shown))
        check(false, "the window after a read:" + zb40fuzz::differences(s, shown));
    const std::string broken = zb40fuzz::brokenControlRule(w);
    check(broken.empty(), broken);

    const std::optional<std::string> written = w.frameToProgram(frame);
    const std::string why = rules::frameRuleBreak(frame, written, before);
    check(why.empty(), "the frame programmed: " + why);
    if (written) check(*written == encodeFrame(frame, shown), "the frame programmed is not the frame read with the settings shown");
    return 0;
}

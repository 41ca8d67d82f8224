// libFuzzer target for the parameter frame decoder and encoder (built by
// scripts/fuzz.sh). The input is taken as a module's answer; inputs that are not
// frame-long are also tried cut or padded to the frame length.
#include "core/ConversionError.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

using namespace zb40;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Positions (0-based) that encodeFrame may change; every other one is carried.
std::array<bool, kFrameLength> editedPositions(bool pinChange)
{
    std::array<bool, kFrameLength> edited{};
    const auto mark = [&](const FrameField &f) {
        for (std::size_t i = f.offset(); i < f.offset() + f.width; ++i)
            edited[i] = true;
    };
    for (const FrameField &f : {frame::kCzasPrzel, frame::kCzasZas, frame::kCzasTest, frame::kFlags,
                                frame::kCzasClip, frame::kCheckBox3, frame::kCzasPol, frame::kIloscProb,
                                frame::kOkresProb, frame::kCzasBlok, frame::kKodTest, frame::kLimitSms,
                                frame::kLimitCzas, frame::kMaskEdit2, frame::kProg1, frame::kProg2,
                                frame::kMaskEditGlowny, frame::kMaskEditZapas, frame::kMaskEditClip,
                                frame::kMaskEditKlient, frame::kMaskEdit1})
        mark(f);
    if (pinChange)
        for (const FrameField &f : {frame::kState, frame::kOperPIN, frame::kNewPIN})
            mark(f);
    for (const EventSlot &slot : kEventSlots) {
        mark(slot.openingField());
        if (slot.closing)
            mark(slot.closingField());
        mark(slot.groupField());
    }
    return edited;
}

ModuleSettings asShown(const FrameReading &r)
{
    ModuleSettings s = r.settings;
    s.RadioPLUS = r.network == Network::Plus;
    s.RadioIDEA = r.network == Network::Idea;
    s.RadioERA = r.network == Network::Era;
    return s;
}

void exercise(const std::string &frame, bool pinChange)
{
    FrameReading first;
    try {
        first = decodeFrame(frame);
    } catch (const ConversionError &) {
        return;
    }
    check(frame.size() == kFrameLength, "only frame-long texts decode");

    ModuleSettings s = asShown(first);
    s.CheckBox1 = pinChange;
    std::string written;
    try {
        written = encodeFrame(frame, s);
    } catch (const ConversionError &) {
        // Only a time whose hours lie beyond the list may refuse to be written.
        check(first.settings.CzasZasGodz < 0 || first.settings.CzasTestGodz < 0, "unexpected encoding failure");
        return;
    }
    check(written.size() == kFrameLength, "encoded frame has the frame length");

    const auto edited = editedPositions(pinChange);
    for (std::size_t i = 0; i < kFrameLength; ++i)
        if (!edited[i])
            check(written[i] == frame[i], "carried position changed");

    // What was written reads back as what was shown, apart from the values that
    // the module's encoding cannot hold.
    const FrameReading again = decodeFrame(written);
    ModuleSettings expected = first.settings;
    ModuleSettings actual = again.settings;
    if (expected.CheckBox2) { // relay Pk2 is written off while it signals faults
        expected.RadioButton3 = false;
        expected.RadioButton4 = true;
    }
    if (first.version < "25") { // old number form: not every number survives
        actual.MaskEditGlowny = expected.MaskEditGlowny;
        actual.MaskEditZapas = expected.MaskEditZapas;
    }
    check(actual == expected, "re-read settings differ");
    check(again.network == (first.network == Network::None ? Network::Plus : first.network), "network changed");
    check(again.version == first.version, "version changed");
    check(again.state == (pinChange ? std::string(frame::kStatePinChange) : first.state), "state");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const bool pinChange = size > 0 && (data[0] & 1);
    exercise(input, pinChange);
    if (size != kFrameLength) {
        std::string fitted = input;
        fitted.resize(kFrameLength, '0');
        exercise(fitted, pinChange);
    }
    return 0;
}

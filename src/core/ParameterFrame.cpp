/*
 * Converts between the module's fixed-position parameter frame and the window's settings. Both
 * directions check the frame length first and then go field by field: decoding passes a view of
 * each field to its reader, encoding overwrites the fields in a copy of the frame last read. The
 * flag byte and the selection groups go through a binary text whose characters are matched to
 * single settings. The version stored in the frame decides the form of two phone numbers in both
 * directions. A failing field throws, so neither function returns a partial result.
 */
#include "core/ParameterFrame.h"

#include "core/ConversionError.h"
#include "core/FieldEncoding.h"
#include "core/ModuleSettingsFields.h"

namespace zb40 {

namespace {

constexpr FrameField kWholeFrame{"ParameterFrame", 1, kFrameLength};

// The view points into `frame`, so it is valid only while that string lives unchanged. The length
// must have been checked before, since the offsets are fixed.
std::string_view at(const std::string &frame, const FrameField &f)
{
    return std::string_view(frame).substr(f.offset(), f.width);
}

// `chars` must have exactly the field's width: replace() would otherwise change the frame's length
// and shift every later field.
void put(std::string &frame, const FrameField &f, const std::string &chars)
{
    frame.replace(f.offset(), f.width, chars);
}

void requireFrameLength(const std::string &frame)
{
    if (frame.size() != kFrameLength)
        throw ConversionError(frame, kWholeFrame.describe());
}

// Flag byte, as a binary text: first character = bit 7.
enum FlagBit : std::size_t {
    // Each value is an index into the binary text, that is 7 minus the bit number.
    kNetworkHigh = 0, // bit 7
    kNetworkLow = 1,  // bit 6
    kTestNoReset = 2, // bit 5: RodzTest "SMS" or "CLIP"
    kPk2Fault = 3,    // bit 4: CheckBox2
    kPk2On = 4,       // bit 3: RadioButton3
    kPk1On = 5,       // bit 2: RadioButton1
    kTestLevel = 6,   // bit 1: TypTest "Pomiar mocy"
    kTestClip = 7,    // bit 0: RodzTest "CLIP (res)" or "CLIP"
};

void decodeFlags(const std::string &bits, FrameReading &r)
{
    ModuleSettings &s = r.settings;
    const auto set = [&](FlagBit b) { return bits[b] == '1'; };
    s.RodzTest = 2 * set(kTestNoReset) + set(kTestClip);
    s.TypTest = set(kTestLevel) ? 1 : 0;
    s.RadioButton1 = set(kPk1On);
    // The frame has one bit per pair of buttons, so the second button is derived as the opposite
    // of the first.
    s.RadioButton2 = !s.RadioButton1;
    s.RadioButton3 = set(kPk2On);
    s.RadioButton4 = !s.RadioButton3;
    s.CheckBox2 = set(kPk2Fault);
    const std::string network = bits.substr(kNetworkHigh, 2);
    r.network = network == "00"   ? Network::Plus
                : network == "01" ? Network::Idea
                : network == "10" ? Network::Era
                                  : Network::None;
}

std::string encodeFlags(const ModuleSettings &s)
{
    const FrameField &f = frame::kFlags;
    // The message is built by hand so that it names the control, "TypTest 24-25", and not the
    // whole flag byte.
    if (s.TypTest != 0 && s.TypTest != 1)
        throw ConversionError(std::to_string(s.TypTest), "TypTest " + std::to_string(f.first) + '-' +
                                                             std::to_string(f.last()));
    const auto bit = [](bool on) { return on ? '1' : '0'; };
    std::string bits;
    // No network button selected: the network bits are left out, which reads as "00".
    if (s.RadioPLUS)
        bits = "00";
    else if (s.RadioIDEA)
        bits = "01";
    else if (s.RadioERA)
        bits = "10";
    // The appending order from here on must follow FlagBit, or decodeFlags would assign the bits
    // to other settings. RodzTest is split into two bits: 2 and 3 set this one, 1 and 3 set the
    // last one.
    bits += bit(s.RodzTest == 2 || s.RodzTest == 3);
    bits += bit(s.CheckBox2);
    // CheckBox2 overrides RadioButton3: with both set this bit is 0, and reading the frame back
    // gives RadioButton4.
    bits += bit(s.RadioButton3 && !s.CheckBox2);
    bits += bit(s.RadioButton1);
    bits += bit(s.TypTest == 1);
    bits += bit(s.RodzTest == 1 || s.RodzTest == 3);
    return field::writeBits(bits, f);
}

// Selection group, as a binary text: d, a, c, b.
void decodeGroup(const std::string &bits, const EventSlot &slot, ModuleSettings &s)
{
    s.*slot.b = bits[3] == '1';
    s.*slot.a = bits[1] == '1';
    // Slot 1 has no c and d boxes; using a null member pointer would be undefined behaviour, so
    // the two bits are ignored.
    if (slot.c)
        s.*slot.c = bits[2] == '1';
    if (slot.d)
        s.*slot.d = bits[0] == '1';
}

// With the default settings b and c are on, which gives "0011" and so "03". A missing box leaves
// its "0", so in slot 1 the c and d bits are cleared whatever the frame held.
std::string encodeGroup(const EventSlot &slot, const ModuleSettings &s)
{
    std::string bits = "0000";
    const auto mark = [&](std::size_t i, bool ModuleSettings::*box) {
        if (box && s.*box)
            bits[i] = '1';
    };
    mark(0, slot.d);
    mark(1, slot.a);
    mark(2, slot.c);
    mark(3, slot.b);
    return field::writeBits(bits, slot.groupField());
}

} // namespace

FrameReading decodeFrame(const std::string &frame)
{
    requireFrameLength(frame);
    FrameReading r;
    ModuleSettings &s = r.settings;
    r.state = std::string(at(frame, frame::kState));
    r.version = std::string(at(frame, frame::kVersion));

    // The fields in the order in which a module read applies them, so that the
    // error names the field at which that read stops.
    s.MaskEditKlient = field::readPhoneNumber(at(frame, frame::kMaskEditKlient), false);
    s.MaskEditClip = field::readPhoneNumber(at(frame, frame::kMaskEditClip), false);
    // The version has to be known before the next two numbers, the only ones with an older form.
    // It is checked after the two numbers above to keep the error order.
    const bool oldFirmware = field::isOldFirmware(field::readVersion(r.version, frame::kVersion));
    s.MaskEditZapas = field::readPhoneNumber(at(frame, frame::kMaskEditZapas), oldFirmware);
    s.MaskEditGlowny = field::readPhoneNumber(at(frame, frame::kMaskEditGlowny), oldFirmware);
    s.Prog2 = field::readPhoneNumber(at(frame, frame::kProg2), false);
    s.Prog1 = field::readPhoneNumber(at(frame, frame::kProg1), false);
    s.MaskEdit2 = field::readPhoneNumber(at(frame, frame::kMaskEdit2), false);
    s.MaskEdit1 = field::readPhoneNumber(at(frame, frame::kMaskEdit1), false);

    // Frame "3C" is 60, so index 59; a number outside the list gives -1 and does not throw.
    s.CzasPrzel = field::readListNumber(at(frame, frame::kCzasPrzel), kOneTo99ItemCount, frame::kCzasPrzel);
    // "08" is 8 quarters: 2 hours and quarter index 0. "64" is 100 quarters, which gives hours -1,
    // and encodeFrame refuses that until a valid hour is chosen.
    const auto zas = field::readQuarterHours(at(frame, frame::kCzasZas), frame::kCzasZas);
    s.CzasZasGodz = zas.hours;
    s.CzasZas = zas.quarters;
    const auto test = field::readQuarterHours(at(frame, frame::kCzasTest), frame::kCzasTest);
    s.CzasTestGodz = test.hours;
    s.CzasTestKwad = test.quarters;
    decodeFlags(field::readBits(at(frame, frame::kFlags), 8, frame::kFlags), r);

    s.CzasClip = field::readListNumber(at(frame, frame::kCzasClip), kOneTo99ItemCount, frame::kCzasClip);
    // Compared as text: anything but "01" means unchecked and raises no error.
    s.CheckBox3 = at(frame, frame::kCheckBox3) == "01";
    s.CzasPol = field::readListNumber(at(frame, frame::kCzasPol), kOneTo99ItemCount, frame::kCzasPol);
    s.IloscProb = field::readListNumber(at(frame, frame::kIloscProb), kOneTo99ItemCount, frame::kIloscProb);
    s.OkresProb = field::readListNumber(at(frame, frame::kOkresProb), kOneTo99ItemCount, frame::kOkresProb);
    s.CzasBlok = field::readListNumber(at(frame, frame::kCzasBlok), kEven2To198ItemCount, frame::kCzasBlok);
    s.KodTest = field::readCodePair(at(frame, frame::kKodTest), frame::kKodTest);
    s.LimitSms = field::readListNumber(at(frame, frame::kLimitSms), kOneTo99ItemCount, frame::kLimitSms);
    s.LimitCzas = field::readListNumber(at(frame, frame::kLimitCzas), kEven2To198ItemCount, frame::kLimitCzas);

    // Slot n starts at 28 + 10 * (n - 1). Slot 3 therefore has its codes at 48-51 and 52-55 and
    // its group at 56-57.
    for (const EventSlot &slot : kEventSlots) {
        s.*slot.opening = field::readCodePair(at(frame, slot.openingField()), slot.openingField());
        if (slot.closing)
            s.*slot.closing = field::readCodePair(at(frame, slot.closingField()), slot.closingField());
        decodeGroup(field::readBits(at(frame, slot.groupField()), 4, slot.groupField()), slot, s);
    }
    return r;
}

std::string encodeFrame(const std::string &frameRead, const ModuleSettings &s)
{
    requireFrameLength(frameRead);
    // Starting from the frame read is what preserves the positions no field covers, such as 20-23.
    std::string t = frameRead;

    // Without CheckBox1 the state and both PIN fields stay as they were read.
    if (s.CheckBox1) {
        put(t, frame::kState, std::string(frame::kStatePinChange));
        put(t, frame::kOperPIN, field::fitText(s.OperPIN, frame::kOperPIN.width));
        put(t, frame::kNewPIN, field::fitText(s.NewPIN, frame::kNewPIN.width));
    }
    put(t, frame::kMaskEdit1, field::writePhoneNumber(s.MaskEdit1, false));
    // Index 59 is written as "3C"; -1 is written as "00", which reads back as -1.
    put(t, frame::kCzasPrzel, field::writeListNumber(s.CzasPrzel, frame::kCzasPrzel));
    put(t, frame::kCzasZas, field::writeQuarterHours(s.CzasZasGodz, s.CzasZas, frame::kCzasZas));
    put(t, frame::kCzasTest, field::writeQuarterHours(s.CzasTestGodz, s.CzasTestKwad, frame::kCzasTest));
    put(t, frame::kFlags, encodeFlags(s));
    put(t, frame::kCheckBox3, s.CheckBox3 ? "01" : "00");
    put(t, frame::kCzasClip, field::writeListNumber(s.CzasClip, frame::kCzasClip));
    put(t, frame::kCzasPol, field::writeListNumber(s.CzasPol, frame::kCzasPol));
    put(t, frame::kIloscProb, field::writeListNumber(s.IloscProb, frame::kIloscProb));
    put(t, frame::kOkresProb, field::writeListNumber(s.OkresProb, frame::kOkresProb));
    put(t, frame::kCzasBlok, field::writeListNumber(s.CzasBlok, frame::kCzasBlok));
    put(t, frame::kKodTest, field::writeCodePair(s.KodTest));
    put(t, frame::kLimitSms, field::writeListNumber(s.LimitSms, frame::kLimitSms));
    put(t, frame::kLimitCzas, field::writeListNumber(s.LimitCzas, frame::kLimitCzas));

    put(t, frame::kMaskEdit2, field::writePhoneNumber(s.MaskEdit2, false));
    put(t, frame::kProg1, field::writePhoneNumber(s.Prog1, false));
    put(t, frame::kProg2, field::writePhoneNumber(s.Prog2, false));
    // The old number form is judged by the version of the module just read.
    const bool oldFirmware = field::isOldFirmware(field::readVersion(at(frameRead, frame::kVersion), frame::kVersion));
    // These two must follow the same version rule as in decodeFrame, or a number would not read
    // back in the form it was written.
    put(t, frame::kMaskEditGlowny, field::writePhoneNumber(s.MaskEditGlowny, oldFirmware));
    put(t, frame::kMaskEditZapas, field::writePhoneNumber(s.MaskEditZapas, oldFirmware));
    put(t, frame::kMaskEditClip, field::writePhoneNumber(s.MaskEditClip, false));
    put(t, frame::kMaskEditKlient, field::writePhoneNumber(s.MaskEditKlient, false));

    for (const EventSlot &slot : kEventSlots) {
        put(t, slot.openingField(), field::writeCodePair(s.*slot.opening));
        // In slot 1 positions 32-35 keep the characters from the frame read.
        if (slot.closing)
            put(t, slot.closingField(), field::writeCodePair(s.*slot.closing));
        put(t, slot.groupField(), encodeGroup(slot, s));
    }
    return t;
}

} // namespace zb40

// What a module read or a file load lays into the window comes back out
// unchanged: for generated frames and records, through the real window's field
// operations, the settings the window reports are those the frame or record
// decodes to, the frame "Programuj" would write is the frame just read with
// those settings laid over it, and a file saved after a load is the loaded
// record as the record codec writes it.
#include "GeneratedInputs.h"
#include "MessageBoxWatcher.h"
#include "SettingsComparison.h"

#include "app/TForm1.h"
#include "core/SettingsRecord.h"
#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/ModuleSettingsFields.h"
#include "core/ParameterFrame.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bitset>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

using namespace zb40;

namespace {

// Runs a real TForm1 through a thousand generated inputs per test and compares its fields and
// files with what the codec functions compute directly from the same input. The frame test goes
// through decodeFrame, applyFrameReading, settings and frameToProgram; the record test goes
// through files on disk with Odczyt and Zapis. One window serves all cases of a test, so an
// expectation has to allow for what earlier cases left in the fields. Exercised collects the
// characters that passed through, and the checks after each loop fail when the inputs covered too
// little.
constexpr std::uint32_t kFrameSeed = 0x5A42'3430;
// The seed and the case number go into the failure texts, so that a failing input can be found
// again.
constexpr std::uint32_t kRecordSeed = 0x2E64'616E;
// The checks after the loops depend on this number: with far fewer cases the character coverage
// may no longer be complete.
constexpr int kCases = 1000;

std::string bytes(const std::string &raw) { return zb40test::hexBytes(raw); }

// Positions (counted from 1) or offsets (from 0) at which two byte texts differ.
std::string byteDifferences(const std::string &expected, const std::string &got, int firstIndex,
                            std::string (*nameOf)(int)) {
    // Returns an empty string for equal texts. The caller's firstIndex has to suit nameOf: a
    // difference at index 9 of a frame is reported as position 10, "CzasPrzel".
    std::ostringstream out;
    if (expected.size() != got.size()) out << "\n  length: expected " << expected.size() << ", got " << got.size();
    // Only the common length is compared byte by byte; a missing or surplus tail shows up in the
    // length line alone.
    for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i) {
        if (expected[i] == got[i]) continue;
        const int at = int(i) + firstIndex;
        out << "\n  " << nameOf(at) << " at " << at << ": expected " << bytes(expected.substr(i, 1)) << ", got "
            << bytes(got.substr(i, 1));
    }
    return out.str();
}

// A stretch of a frame (positions) or of a record (offsets) and what it holds.
struct Stretch {
    // Both ends belong to the stretch.
    int first, last;
    const char *name;
};

std::string nameAt(std::initializer_list<Stretch> table, int at, const char *otherwise) {
    // The first matching stretch wins, so stretches in a table should not overlap.
    for (const Stretch &s : table)
        if (at >= s.first && at <= s.last) return s.name;
    return otherwise;
}

// The field of the frame at a position (the layout's table).
std::string frameFieldAt(int position) {
    // Positions count from 1. The gaps in this table are intended: position 12 lies between 10-11
    // and 16-17 and is reported as "carried position".
    return nameAt({{10, 11, "CzasPrzel"},      {16, 17, "CzasZas"},         {18, 19, "CzasTest"},
                   {24, 25, "flag byte"},      {26, 27, "CzasClip"},        {28, 137, "event slots"},
                   {138, 139, "CheckBox3"},    {140, 145, "CLIP lists"},    {146, 147, "CzasBlok"},    {148, 151, "KodTest"},
                   {152, 155, "SMS limits"},   {159, 167, "MaskEdit2"},     {171, 179, "Prog1"},
                   {183, 191, "Prog2"},        {195, 203, "MaskEditGlowny"}, {207, 215, "MaskEditZapas"},
                   {219, 227, "MaskEditClip"}, {231, 239, "MaskEditKlient"}, {251, 259, "MaskEdit1"}},
                  position, "carried position");
}

// The slot of the settings record at an offset (the record's table).
std::string recordSlotAt(int offset) {
    // Offsets count from 0. The stretches cover 0 to 403 without a gap, so "?" can appear only for
    // an offset outside the 404 bytes.
    return nameAt({{0, 20, "MaskEdit2"},       {21, 31, "reserved"},          {32, 52, "Prog1"},
                   {53, 73, "Prog2"},          {74, 94, "MaskEditGlowny"},    {95, 115, "MaskEditClip"},
                   {116, 136, "MaskEditZapas"}, {137, 157, "MaskEditKlient"}, {158, 159, "fill"},
                   {160, 167, "RodzTest/TypTest"}, {168, 173, "KodTest"},     {174, 175, "fill"},
                   {176, 223, "list indexes"}, {224, 328, "event codes"},     {329, 370, "event flags"},
                   {371, 374, "relays"},       {375, 377, "network"},         {378, 398, "MaskEdit1"},
                   {399, 400, "CheckBox2/3"},  {401, 403, "fill"}},
                  offset, "?");
}

// The single-byte characters that generated inputs laid into each kind of box.
struct Exercised {
    // Each set is indexed by the CP1250 byte value, 0 to 255.
    std::bitset<256> phone, code, testCode;

    void note(const ModuleSettings &s) {
        for (const auto &f : kTextFields) {
            const std::string name(f.name);
            // Converting back to CP1250 makes one character one byte; counting the UTF-8 text
            // would record the parts of multi-byte sequences.
            const std::string laid = cp1250FromUtf8(s.*f.member);
            if (name.rfind("MaskEdit", 0) == 0 || name.rfind("Prog", 0) == 0) {
                // Counting starts after three characters, the length of the "+48" prefix, so the
                // prefix does not count as coverage. The cast matters where char is signed: byte
                // 0xFF would become a huge index and bitset::set would throw.
                for (std::size_t i = 3; i < laid.size(); ++i) phone.set((unsigned char)laid[i]);
            } else if (name == "KodTest") {
                // KodTest has a set of its own, because the frame test demands all 256 values of
                // it separately from the event codes.
                for (unsigned char c : laid) testCode.set(c);
            } else if (name.find("PIN") == std::string::npos) {
                for (unsigned char c : laid) code.set(c);
            }
        }
    }

    // The groups from digits to 0x80-0xFF are disjoint and add up to 10 + 52 + 31 + 1 + 1 + 33 +
    // 128 = 256. The five undefined bytes are counted a second time within the last group.
    // Punctuation is out of 31 because "_" is shown by itself.
    static std::string summary(const std::bitset<256> &set) {
        const auto count = [&set](auto in) {
            int n = 0;
            for (int c = 0; c < 256; ++c) n += set[std::size_t(c)] && in(c);
            return n;
        };
        std::ostringstream out;
        out << set.count() << " distinct bytes: digits " << count([](int c) { return c >= '0' && c <= '9'; })
            << "/10, letters " << count([](int c) { return std::isalpha(c) != 0 && c < 0x80; }) << "/52, punctuation "
            << count([](int c) { return std::ispunct(c) != 0 && c < 0x80 && c != '_'; }) << "/31, space "
            << set[' '] << ", \"_\" " << set['_'] << ", control " << count([](int c) { return c < 0x20 || c == 0x7F; })
            << "/33, 0x80-0xFF " << count([](int c) { return c >= 0x80; }) << "/128, undefined in CP1250 "
            << count([](int c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }) << "/5";
        return out.str();
    }

    void print(const char *what) const {
        std::cout << what << "\n  phone boxes: " << summary(phone) << "\n  event code boxes: " << summary(code)
                  << "\n  test code box: " << summary(testCode) << std::endl;
    }
};

class WindowRoundTrip : public ::testing::Test {
protected:
    // An unusable temporary folder ends the test here, before a window is built on its path.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        w = std::make_unique<TForm1>(folder.path());
    }
    // The window goes first, while the folder and the box watcher still exist.
    void TearDown() override { w.reset(); }

    MessageBoxWatcher boxes;
    QTemporaryDir folder;
    std::unique_ptr<TForm1> w;
};

TEST_F(WindowRoundTrip, AReadShowsTheFramesSettingsAndProgrammingWritesThemBack) {
    zb40test::GeneratedInputs generate(kFrameSeed);
    Exercised exercised;
    int programmable = 0;
    for (int n = 0; n < kCases; ++n) {
        const std::string t = generate.frame();
        const std::string where = "frame case " + std::to_string(n) + " of seed " + std::to_string(kFrameSeed) +
                                  "\n  frame: " + bytes(t);
        FrameReading reading;
        // Generated frames are meant to be decodable, so a ConversionError here is a failure and
        // not a case to pass over.
        try {
            reading = decodeFrame(t);
        } catch (const ConversionError &e) {
            FAIL() << where << "\n  does not decode: " << e.what();
        }

        // A read writes every field but the PINs and CheckBox1; a frame
        // without a network leaves the network buttons as they were.
        const ModuleSettings before = w->settings();
        ModuleSettings expected = reading.settings;
        expected.OldPIN = before.OldPIN;
        expected.OperPIN = before.OperPIN;
        expected.NewPIN = before.NewPIN;
        expected.CheckBox1 = before.CheckBox1;
        if (reading.network == Network::None) {
            expected.RadioPLUS = before.RadioPLUS;
            expected.RadioIDEA = before.RadioIDEA;
            expected.RadioERA = before.RadioERA;
        } else {
            // Each button is compared with one network, so at most one of the three is expected to
            // be on.
            expected.RadioPLUS = reading.network == Network::Plus;
            expected.RadioIDEA = reading.network == Network::Idea;
            expected.RadioERA = reading.network == Network::Era;
        }

        w->applyFrameReading(reading);
        ASSERT_TRUE(zb40test::sameSettings(w->settings(), expected)) << where;
        exercised.note(expected);

        // Stays empty when encodeFrame refuses the settings; the window then has to refuse as well
        // by returning no frame.
        std::optional<std::string> want;
        try {
            want = encodeFrame(t, expected);
        } catch (const ConversionError &) {
        }
        const std::optional<std::string> written = w->frameToProgram(t);
        ASSERT_EQ(written.has_value(), want.has_value()) << where;
        // Past this line both optionals hold a frame, because the assertion above made them agree.
        if (!want) continue;
        ++programmable;
        ASSERT_TRUE(*written == *want) << where << byteDifferences(*want, *written, 1, frameFieldAt);
    }
    exercised.print("Frames read and programmed:");
    std::cout << "  " << programmable << " of " << kCases << " frames could be programmed" << std::endl;

    // The generator reached every kind of character in every kind of box.
    EXPECT_EQ(exercised.code.count(), 256u);
    EXPECT_EQ(exercised.testCode.count(), 256u);
    // Phone boxes are checked for a sample of digits, letters, control bytes and high bytes, not
    // for all 256 values.
    for (int c : std::initializer_list<int>{'0', '9', 'A', 'F', 'z', '-', ' ', '_', 0x00, 0x0A, 0x7F, 0x81, 0x98, 0xA0, 0xAD, 0xFF})
        EXPECT_TRUE(exercised.phone[std::size_t(c)]) << "no phone number held byte " << c;
    // Guards against a run that passes because both sides refused nearly everything: at least 501
    // of the 1000 frames must really be compared.
    EXPECT_GT(programmable, kCases / 2);
}

TEST_F(WindowRoundTrip, AFileSavedAfterALoadIsTheLoadedRecord) {
    zb40test::GeneratedInputs generate(kRecordSeed);
    Exercised exercised;
    const QString in = folder.filePath(QStringLiteral("in.dan"));
    const QString out = folder.filePath(QStringLiteral("out.dan"));
    for (int n = 0; n < kCases; ++n) {
        const SettingsRecordBytes record = generate.record();
        const std::string raw(record.begin(), record.end());
        const std::string where = "record case " + std::to_string(n) + " of seed " + std::to_string(kRecordSeed) +
                                  "\n  record: " + bytes(raw);
        {
            // The inner scope closes the file, which flushes it to disk before Odczyt opens it.
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(raw.data(), qint64(raw.size())), qint64(raw.size()));
        }
        const RecordReading reading = decodeRecord(record.data(), record.size());
        // The saved file is compared with the decoded record encoded again, not with the raw input
        // bytes.
        const SettingsRecordBytes expectedRecord = encodeRecord(reading.settings);
        const std::string expected(expectedRecord.begin(), expectedRecord.end());

        // The file names are set directly in place of a choice in a dialog, and each has to be in
        // place before its operation is called.
        w->OpenDialog1FileName = in;
        w->Odczyt();
        w->SaveDialog1FileName = out;
        w->Zapis();

        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << where;
        const std::string saved = f.readAll().toStdString();
        ASSERT_TRUE(saved == expected) << where << byteDifferences(expected, saved, 0, recordSlotAt);
        exercised.note(reading.settings);
    }
    exercised.print("Records loaded and saved:");
    EXPECT_EQ(boxes.count(), kCases); // "Plik zostal zapisany" after every save, no other box
    EXPECT_EQ(exercised.code.count(), 255u); // every byte but zero, which ends a text
    // Unlike the list in the frame test this one has no 0x00, since a record's text cannot carry
    // it.
    for (int c : std::initializer_list<int>{'0', 'Z', '-', ' ', '_', 0x01, 0x1F, 0x7F, 0x81, 0x98, 0xA0, 0xAD, 0xFF})
        EXPECT_TRUE(exercised.phone[std::size_t(c)]) << "no phone number held byte " << c;
}

} // namespace

// Frames and records that no good module or file holds, through the real
// window: what the window shows and what "Programuj" or "Zapisz" gives back are
// those of the rules in WindowRoundTripRules.h, never a half-filled window and
// never a value changed where the installer touched nothing. The same checks
// run in the libFuzzer targets of tests/fuzz; here a few hundred generated
// inputs with fixed seeds keep them in every test run.
#include "GeneratedInputs.h"
#include "MessageBoxWatcher.h"
#include "SettingsComparison.h"
#include "WindowRoundTripRules.h"

#include "app/TForm1.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "core/ConversionError.h"
#include "core/ModuleSettingsFields.h"
#include "core/ParameterFrame.h"
#include "core/SettingsRecord.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

using namespace zb40;
namespace rules = zb40test::window_rules;

namespace {

constexpr std::uint32_t kFrameSeed = 0x4652'414D;
constexpr std::uint32_t kRecordSeed = 0x5245'434F;
constexpr int kFrames = 400;
constexpr int kRecords = 300;

using zb40test::hexBytes;

class WindowHostileRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        w = std::make_unique<TForm1>(folder.path());
    }
    void TearDown() override { w.reset(); }

    // Whatever an installer may have typed into the PIN boxes before.
    void typeSessionFields(std::mt19937 &rng) {
        const auto any = [&rng] {
            std::string s;
            for (int i = 0; i < 4; ++i) s += char('0' + rng() % 10);
            return s;
        };
        w->OldPIN->setValue(QString::fromStdString(any()));
        w->OperPIN->setValue(QString::fromStdString(any()));
        w->NewPIN->setValue(QString::fromStdString(any()));
    }

    rules::Prior checkNetwork(std::mt19937 &rng) {
        const auto before = rules::Prior(rng() % 4);
        // A cleared group first: the window's buttons are exactly `before`.
        for (ChoiceButton *b : {w->RadioPLUS, w->RadioIDEA, w->RadioERA}) b->setValue(false);
        if (before == rules::Prior::Plus) w->RadioPLUS->setValue(true);
        if (before == rules::Prior::Idea) w->RadioIDEA->setValue(true);
        if (before == rules::Prior::Era) w->RadioERA->setValue(true);
        return before;
    }

    // The rules between the controls that every command keeps.
    ::testing::AssertionResult controlRulesHold() const {
        if (w->OperPIN->isEnabled() != w->CheckBox1->value() || w->NewPIN->isEnabled() != w->CheckBox1->value())
            return ::testing::AssertionFailure() << "PIN 2 / PIN 3 enabled against \"Zmiana PIN\"";
        if (w->RadioButton3->isEnabled() == w->CheckBox2->value() ||
            w->RadioButton4->isEnabled() == w->CheckBox2->value())
            return ::testing::AssertionFailure() << "Pk2 buttons enabled against the fault box";
        const int kind = w->RodzTest->index();
        if (w->CheckBox3->isEnabled() != (kind != 0 && kind != 2))
            return ::testing::AssertionFailure() << "\"bez potw.\" enabled against the test kind " << kind;
        return ::testing::AssertionSuccess();
    }

    MessageBoxWatcher boxes;
    QTemporaryDir folder;
    std::unique_ptr<TForm1> w;
};

// Generated module frames (NUL and bytes without a CP1250 character in the
// phone numbers, lower-case digits, list numbers outside their lists, times
// beyond 24:45, any flag byte and selection group, old and new versions),
// read into a window with any network checked and any PINs typed.
TEST_F(WindowHostileRoundTrip, AReadThenProgrammingGivesTheFrameTheRulesGive) {
    zb40test::GeneratedInputs generate(kFrameSeed);
    std::mt19937 rng(kFrameSeed);
    int refused = 0, networkKept = 0;
    for (int n = 0; n < kFrames; ++n) {
        const std::string frame = generate.frame();
        SCOPED_TRACE("frame case " + std::to_string(n) + ": " + hexBytes(frame));
        typeSessionFields(rng);
        const rules::Prior before = checkNetwork(rng);
        const ModuleSettings session = w->settings();

        const FrameReading reading = decodeFrame(frame);
        w->applyFrameReading(reading);
        const ModuleSettings shown = rules::shownAfterRead(reading, before, session);
        ASSERT_TRUE(zb40test::sameSettings(w->settings(), shown));
        ASSERT_TRUE(controlRulesHold());

        const std::optional<std::string> written = w->frameToProgram(frame);
        ASSERT_EQ(rules::frameRuleBreak(frame, written, before), "");
        refused += !written;
        networkKept += reading.network == Network::None && before != rules::Prior::None;
    }
    // The generator reached the rules that change a value.
    EXPECT_GT(refused, 0);
    EXPECT_GT(networkKept, 0);
}

// A record of any bytes: texts of any length (zero bytes, bytes without a
// CP1250 character, letters where a phone number wants digits, length bytes
// beyond their slot), indexes far outside their lists, flag bytes of any
// value and several buttons of a group set.
SettingsRecordBytes hostileRecord(std::mt19937 &rng, zb40test::GeneratedInputs &generate) {
    SettingsRecordBytes r = generate.record();
    const auto below = [&rng](unsigned n) { return unsigned(rng() % n); };
    if (below(2)) {
        for (auto &b : r) b = std::uint8_t(below(4) ? below(256) : 0);
    }
    for (int offset : {0, 32, 53, 74, 95, 116, 137, 378}) {
        switch (below(5)) {
        case 0: r[std::size_t(offset)] = std::uint8_t(below(25)); break; // any length
        case 1: std::memcpy(&r[std::size_t(offset) + 1], below(2) ? "48" : "+4", 2); break;
        case 2: r[std::size_t(offset) + 1 + below(12)] = 0; break;      // a zero inside the text
        default: break;
        }
    }
    for (int offset = 160; offset < 224; offset += 4) {
        if (offset == 168 || offset == 172) continue; // KodTest and its fill
        if (below(3) == 0) {
            const std::uint32_t v = below(2) ? std::uint32_t(rng()) : 0x8000'0000u + below(3);
            for (int i = 0; i < 4; ++i) r[std::size_t(offset + i)] = std::uint8_t(v >> (8 * i));
        }
    }
    for (int offset = 371; offset <= 377; ++offset)
        if (below(2)) r[std::size_t(offset)] = std::uint8_t(1 + below(255));
    return r;
}

TEST_F(WindowHostileRoundTrip, ALoadThenASaveGivesTheRecordTheRulesGive) {
    zb40test::GeneratedInputs generate(kRecordSeed);
    std::mt19937 rng(kRecordSeed);
    const QString in = folder.filePath(QStringLiteral("in.dan"));
    const QString out = folder.filePath(QStringLiteral("out.dan"));
    int groupsWithSeveral = 0;
    for (int n = 0; n < kRecords; ++n) {
        const SettingsRecordBytes record = hostileRecord(rng, generate);
        const std::string raw(record.begin(), record.end());
        SCOPED_TRACE("record case " + std::to_string(n) + ": " + hexBytes(raw));
        {
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(raw.data(), qint64(raw.size())), qint64(raw.size()));
        }
        typeSessionFields(rng);
        w->CheckBox1->setValue(rng() % 2);
        const ModuleSettings session = w->settings();

        w->OpenDialog1FileName = in;
        w->Odczyt();
        const ModuleSettings shown = rules::shownAfterLoad(decodeRecord(record.data(), record.size()), kTextFields, session);
        ASSERT_TRUE(zb40test::sameSettings(w->settings(), shown));
        ASSERT_TRUE(controlRulesHold());

        w->SaveDialog1FileName = out;
        w->Zapis();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_EQ(bytes.size(), qsizetype(kRecordSize));
        SettingsRecordBytes saved{};
        std::memcpy(saved.data(), bytes.constData(), kRecordSize);
        ASSERT_EQ(rules::recordFlagRuleBreak(record, saved), "");
        const SettingsRecordBytes want = encodeRecord(shown);
        ASSERT_TRUE(saved == want) << "saved: " << hexBytes(bytes.toStdString());
        groupsWithSeveral += (record[371] && record[372]) || (record[375] && record[377]);
    }
    EXPECT_EQ(boxes.count(), kRecords); // "Plik zostal zapisany" after every save, no other box
    EXPECT_GT(groupsWithSeveral, 0);
}

// How a text from a file is laid into its box: hand-written cases.
struct LaidText {
    const char *name;
    int offset, slotSize; // the slot in the record
    std::string stored;   // length byte and characters
    std::string ModuleSettings::*field;
    std::string shown;    // UTF-8
};

class TextFromAFile : public WindowHostileRoundTrip, public ::testing::WithParamInterface<LaidText> {};

TEST_P(TextFromAFile, IsLaidIntoItsTemplate) {
    const LaidText &c = GetParam();
    SettingsRecordBytes r = encodeRecord(ModuleSettings{});
    std::fill(r.begin() + c.offset, r.begin() + c.offset + c.slotSize, 0);
    std::memcpy(&r[std::size_t(c.offset)], c.stored.data(), c.stored.size());
    const QString in = folder.filePath(QStringLiteral("text.dan"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(r.data()), qint64(r.size()));
    }
    w->OpenDialog1FileName = in;
    w->Odczyt();
    EXPECT_EQ(w->settings().*c.field, c.shown);
    EXPECT_EQ(rules::laidIn(decodeRecord(r.data(), r.size()).settings.*c.field,
                            rules::templateOf(c.name)), c.shown);
}

using M = ModuleSettings;
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFromAFile,
    ::testing::Values(
        LaidText{"MaskEdit2", 0, 21, std::string("\x05" "12345", 6), &M::MaskEdit2, "+4812345    "},
        LaidText{"MaskEdit2", 0, 21, std::string("\x00", 1), &M::MaskEdit2, "+48         "},
        LaidText{"Prog1", 32, 21, std::string("\x0C" "+48ABCDEFGHI", 13), &M::Prog1, "+48ABCDEFGHI"},
        LaidText{"Prog2", 53, 21, std::string("\x04" "48x7", 5), &M::Prog2, "+48x7       "},
        LaidText{"MaskEditGlowny", 74, 21, std::string("\x0E" "+4812345678901", 15), &M::MaskEditGlowny, "+48123456789"},
        LaidText{"MaskEditClip", 95, 21, std::string("\x05" "12\x00" "45", 6), &M::MaskEditClip, "+4812       "},
        LaidText{"MaskEdit1", 378, 21, std::string("\x04" "x+48", 5), &M::MaskEdit1, "+48x+48     "},
        LaidText{"LB", 224, 5, std::string("\x01" "A", 2), &M::LB, "A "},
        LaidText{"SBp", 324, 5, std::string("\x04" "ABCD", 5), &M::SBp, "AB"},
        LaidText{"PF", 229, 5, std::string("\x02" "\x01\x7F", 3), &M::PF, "\x01\x7F"},
        LaidText{"KodTest", 168, 6, std::string("\x01" "_", 2), &M::KodTest, "_ "},
        LaidText{"KodTest", 168, 6, std::string("\x02" "\xB9\x81", 3), &M::KodTest, "\xC4\x85\xC2\x81"}),
    [](const ::testing::TestParamInfo<LaidText> &i) { return std::string(i.param.name) + std::to_string(i.index); });

} // namespace

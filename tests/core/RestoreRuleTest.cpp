// When a frame saved before a write may be written back onto a module.
#include "core/RestoreRule.h"

#include "CanonicalFrame.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace zb40;

// The frame with `chars` put at 1-based `position`.
std::string with(std::string frame, std::size_t position, const std::string &chars) {
    // Positions count from 1 and std::string from 0, hence the minus one. The overwrite keeps the
    // frame's length as long as the characters end within it.
    frame.replace(position - 1, chars.size(), chars);
    return frame;
}

// The cases fix the order in which problems are reported. An empty string also lacks the tag, yet
// is told of its length; 261 form feeds hold no hexadecimal digits, yet are told of the tag. So
// length comes first, then the tag, then the settings.
TEST(RestoreRuleTest, ASavedFrameMustBeAWholeZb40FrameThatDecodes) {
    const std::string whole = testing_support::canonicalFrame();
    struct Case {
        const char *name;
        std::string saved;
        std::optional<std::string> problem;
    };
    // The message needs the right Polish plural: 260 takes „znaków”, 262 takes „znaki”. In the
    // last two cases length and tag are in order, and one character that is no hexadecimal digit,
    // G at 140 or x at 10, is enough for the setting to be named.
    const Case cases[] = {
        {"whole", whole, std::nullopt},
        {"damaged carried positions", with(with(whole, 5, "\x01"), 260, "\xff\x00"), std::nullopt},
        {"empty", "", "ma 0 znaków zamiast 261"},
        {"truncated", whole.substr(0, 100), "ma 100 znaków zamiast 261"},
        {"one short", whole.substr(0, 260), "ma 260 znaków zamiast 261"},
        {"a line end after it", whole + "\n", "ma 262 znaki zamiast 261"},
        {"another tag", with(whole, 1, "DATA"), "nie zaczyna się od „DANE”"},
        {"lower-case tag", with(whole, 1, "dane"), "nie zaczyna się od „DANE”"},
        {"a settings record's length", std::string(261, '\x0c'), "nie zaczyna się od „DANE”"},
        {"CzasPol not hexadecimal", with(whole, 140, "G1"), "nieczytelne ustawienie „Czas trwania CLIP”"},
        {"CzasPrzel not hexadecimal", with(whole, 10, "x0"), "nieczytelne ustawienie „Czas przełączenia na numer dodatkowy”"},
    };
    for (const Case &c : cases) EXPECT_EQ(savedFrameProblem(c.saved), c.problem) << c.name;
}

// A write does not send positions 1 to 5 and 260 to 261, so the module must already hold the saved
// frame's characters there. What stands at 6 to 259 may differ, since the write would replace it.
TEST(RestoreRuleTest, OnlyAModuleHoldingTheUnsentPositionsMayTakeASavedFrame) {
    const std::string saved = testing_support::canonicalFrame();
    struct Case {
        const char *name;
        std::string current;
        bool holds;
    };
    // The 254 replaced characters run from 6 to 259, and the cases at 5 and 260 lie just outside
    // them. The current frame need not decode, but its length must match.
    const Case cases[] = {
        {"the same frame", saved, true},
        {"every sent position differs", with(saved, 6, std::string(254, '#')), true},
        {"a frame that does not decode, same ends", with(saved, 140, "G1"), true},
        {"position 1", with(saved, 1, "X"), false},
        {"position 5", with(saved, 5, "R"), false},
        {"position 260", with(saved, 260, "Y"), false},
        {"position 261", with(saved, 261, "Y"), false},
        {"shorter", saved.substr(0, 259), false},
        {"longer", saved + "Z", false},
        {"nothing read", "", false},
    };
    for (const Case &c : cases) EXPECT_EQ(holdsUnsentPositionsOf(c.current, saved), c.holds) << c.name;
    // A saved frame that is not whole fits no module.
    EXPECT_FALSE(holdsUnsentPositionsOf(saved, saved.substr(0, 260)));
}

// --- the site's numbers: is this the entry's module? ----------------------

// Customer phone at 231-239, main programming phone at 159-167.
std::string site(const std::string &customer, const std::string &main) {
    // Both numbers must be nine digits without +48: 231 + 9 - 1 = 239 and 159 + 9 - 1 = 167. A
    // longer one would overwrite the positions after it.
    return with(with(testing_support::canonicalFrame(), 231, customer), 159, main);
}

// A write may have broken off inside a number, so one made up partly of the entry's old number and
// partly of its new one still counts as the entry's.
TEST(RestoreRuleTest, TheSiteNumbersNameTheEntrysModuleHandWrittenCases) {
    const std::string before = site("500100206", "511111111");
    // Changes the customer's number but keeps the main one. That is why a message about the
    // customer names two numbers of the entry and one about the main number a single one.
    const std::string written = with(site("606000001", "511111111"), 152, "05");
    struct Case {
        const char *name;
        std::string current;
        std::string entryWritten;
        std::vector<std::string> described;
    };
    // In the half-written case 606100206 takes 606 from the written 606000001 and 100206 from the
    // earlier 500100206. The first digit of 700700700 is neither 5 nor 6, so it fits neither. An
    // empty written frame leaves just the earlier number to compare with, and a frame too short to
    // hold the numbers gives „(brak)” for both.
    const Case cases[] = {
        {"the state before", before, written, {}},
        {"the frame written", written, written, {}},
        {"half the customer number written", site("606100206", "511111111"), written, {}},
        {"other settings differ", with(before, 140, "G1"), written, {}},
        {"an entry without a written frame, same module", before, "", {}},
        {"another customer",
         site("700700700", "511111111"),
         written,
         {"Tel. klienta: w module +48700700700, we wpisie +48500100206 (przed programowaniem) lub "
          "+48606000001 (po programowaniu)"}},
        {"another main number",
         site("500100206", "522222222"),
         written,
         {"Główny tel. progr.: w module +48522222222, we wpisie +48511111111"}},
        {"both, an entry without a written frame",
         site("500100207", "511111112"),
         "",
         {"Tel. klienta: w module +48500100207, we wpisie +48500100206",
          "Główny tel. progr.: w module +48511111112, we wpisie +48511111111"}},
        {"a control character shown replaced",
         site("50010020\x1b", "511111111"),
         "",
         {"Tel. klienta: w module +4850010020\xEF\xBF\xBD, we wpisie +48500100206"}},
        {"nothing whole read",
         "DANE",
         "",
         {"Tel. klienta: w module (brak), we wpisie +48500100206",
          "Główny tel. progr.: w module (brak), we wpisie +48511111111"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> described;
        for (const SiteNumberDifference &d : siteNumberDifferences(c.current, before, c.entryWritten))
            described.push_back(describeDifference(d));
        EXPECT_EQ(described, c.described) << c.name;
    }
}

std::string randomDigits(std::mt19937 &random, std::size_t n) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += char('0' + digit(random));
    return s;
}

// Random version of the cases above: a round builds one frame that must pass as the entry's module
// and one that must not. The fixed seed lets a failing round come back on the next run with the
// same library.
TEST(RestoreRuleTest, AModuleLeftPartWayByTheEntrysWriteIsItsModuleAndAnotherSiteIsNot) {
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::size_t> sentPosition(6, 259);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int round = 0; round < 2000; ++round) {
        const std::string before = site(randomDigits(random, 9), randomDigits(random, 9));
        // The write changes the numbers or not, and other settings.
        std::string written = before;
        // The two coins fall separately, so the write may change neither number, one of them or
        // both.
        if (coin(random)) written = with(written, 231, randomDigits(random, 9));
        if (coin(random)) written = with(written, 159, randomDigits(random, 9));
        written = with(written, 152, randomDigits(random, 2));
        // Broken off at position p: what came before it is written.
        const std::size_t p = sentPosition(random);
        // Positions 1 to p - 1 come from the written frame, the rest from the earlier one. With p
        // = 234 the customer's number has three written digits, 231 to 233, and six earlier ones,
        // while the main number is the written one throughout.
        const std::string partWay = written.substr(0, p - 1) + before.substr(p - 1);
        ASSERT_TRUE(siteNumberDifferences(partWay, before, written).empty()) << "round " << round << " p " << p;

        // Another site: each of its numbers unlike the entry's in at least
        // one place.
        std::string customer = randomDigits(random, 9), main = randomDigits(random, 9);
        const std::size_t at = sentPosition(random) % 9;
        // The entry's two frames rule out at most two of the ten digits at this place, so a
        // fitting one exists, and the loop keeps the largest: with 5 before and 6 written it ends
        // at 9. Index 230 + at is position 231 + at. The main number stays random and may match by
        // chance.
        for (char c = '0'; c <= '9'; ++c)
            if (c != before[230 + at] && c != written[230 + at]) customer[at] = c;
        const std::string other = site(customer, main);
        const auto differences = siteNumberDifferences(other, before, written);
        // Stops the test here on an empty list, for which front() below would be undefined.
        ASSERT_FALSE(differences.empty()) << "round " << round;
        // The customer's difference stands first whether or not the main number differs too.
        EXPECT_EQ(differences.front().label, "Tel. klienta");
        EXPECT_EQ(differences.front().module, "+48" + customer);
    }
}

} // namespace

// --- programming a module that holds another site's numbers -----------------

namespace {

zb40::ModuleSettings withNumbers(const std::string &klient, const std::string &glowny) {
    zb40::ModuleSettings s;
    s.MaskEditKlient = klient;
    s.MaskEdit2 = glowny;
    return s;
}

struct OtherSiteCase {
    // Becomes the last part of the test's name through the lambda below, so it must be unique and
    // made of letters and digits.
    const char *name;
    zb40::ModuleSettings module;   // as just read
    zb40::ModuleSettings settings; // about to be programmed
    std::vector<std::string> described; // "w oknie"; empty: programmed without a question
};

class OtherSiteNumbers : public ::testing::TestWithParam<OtherSiteCase> {};

// A module whose two numbers are both unset, as zeros or spaces, holds no site and gives an empty
// list however much the settings differ.
TEST_P(OtherSiteNumbers, AreTheSiteNumbersAWriteWouldChangeInAModuleThatHoldsASite) {
    const OtherSiteCase &c = GetParam();
    std::vector<std::string> described;
    for (const zb40::SiteNumberChange &change : zb40::otherSiteNumbers(c.module, c.settings))
        described.push_back(zb40::describeChange(change, "w oknie"));
    EXPECT_EQ(described, c.described);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherSiteNumbers,
    ::testing::Values(
        OtherSiteCase{"BothDiffer", withNumbers("+48500100206", "+48500100200"), withNumbers("+48606000001", "+48511111111"),
                      {"Tel. klienta: w module +48500100206, w oknie +48606000001",
                       "Główny tel. progr.: w module +48500100200, w oknie +48511111111"}},
        OtherSiteCase{"OnlyTheCustomersDiffers", withNumbers("+48500100206", "+48500100200"),
                      withNumbers("+48606000001", "+48500100200"),
                      {"Tel. klienta: w module +48500100206, w oknie +48606000001"}},
        OtherSiteCase{"SameSite", withNumbers("+48500100206", "+48500100200"), withNumbers("+48500100206", "+48500100200"), {}},
        OtherSiteCase{"NewModuleAtTheDefault", withNumbers("+48000000000", "+48000000000"),
                      withNumbers("+48606000001", "+48511111111"), {}},
        OtherSiteCase{"NewModuleEmpty", withNumbers("+48         ", "+48         "), withNumbers("+48606000001", "+48511111111"), {}},
        // One number of a site is enough to hold it; then both are compared.
        OtherSiteCase{"OneNumberHoldsTheSite", withNumbers("+48000000000", "+48500100200"),
                      withNumbers("+48606000001", "+48500100200"),
                      {"Tel. klienta: w module +48000000000, w oknie +48606000001"}},
        // Settings that would empty a site's number change it too.
        OtherSiteCase{"EmptyingANumber", withNumbers("+48500100206", "+48500100200"), withNumbers("+48", "+48500100200"),
                      {"Tel. klienta: w module +48500100206, w oknie +48"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SameSiteNumbers, ComparesAsTheModuleStoresTheNumbers) {
    EXPECT_TRUE(zb40::sameSiteNumbers(withNumbers("+48500100206", "+48500100200"), withNumbers("+48500100206", "+48500100200")));
    // "+48" alone and "+48" with nine spaces are stored alike.
    EXPECT_TRUE(zb40::sameSiteNumbers(withNumbers("+48", "+48500100200"), withNumbers("+48         ", "+48500100200")));
    // One differing digit at the end of the main number is enough to make two sites.
    EXPECT_FALSE(zb40::sameSiteNumbers(withNumbers("+48500100206", "+48500100200"), withNumbers("+48500100206", "+48500100201")));
}

} // namespace

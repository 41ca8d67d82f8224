/*
 * Ties the settings members to what the window shows for them, in one constant table built at
 * compile time. Small helpers fill in one kind of entry each, starting from a common base, and the
 * table is then read through settingsDescription() and findField(). The order of entries carries
 * meaning: an entry that joins the previous one belongs to the same shown line or radio group, and
 * readers find such groups by walking to neighbours. Item lists, captions and grid headings come
 * from separate functions keyed by the enums. The views and spans handed out refer to static data,
 * so they stay valid after the call.
 */
#include "core/SettingsDescription.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zb40 {

namespace {

using G = SettingsGroup;
using T = TextTemplate;
using L = ItemList;

// The common base of the helpers below: no template, no list, outside the grid, starting its own
// line, rank 0, carried. A helper overwrites just what its kind needs.
constexpr FieldDescription field(std::string_view name, SettingsMember member, FieldKind kind, G group,
                                 std::string_view label, std::string_view unit, std::string_view caption) {
    // Values are given by position, so a member added to or moved in FieldDescription must be
    // matched here. The last three are joinsPrevious, rank and carried.
    return FieldDescription{name, member, kind, group, label, unit, caption, T::None, L::None, GridCell{}, false, 0, true};
}

// The three PINs pass false for `carried`, which keeps findSettingsTarget from offering them as
// settings.
constexpr FieldDescription text(std::string_view name, std::string ModuleSettings::*m, G group,
                                std::string_view label, T tmpl, bool carried = true) {
    FieldDescription f = field(name, m, FieldKind::Text, group, label, {}, {});
    f.textTemplate = tmpl;
    f.carried = carried;
    return f;
}

// The member holds the index of the chosen item, not the number shown: index 2 of the quarters
// stands for "30". `joinsPrevious` is true for the minutes that share a line with the hours before
// them.
constexpr FieldDescription list(std::string_view name, int ModuleSettings::*m, G group, std::string_view label,
                                std::string_view unit, L items, bool joinsPrevious = false) {
    FieldDescription f = field(name, m, FieldKind::List, group, label, unit, {});
    f.list = items;
    f.joinsPrevious = joinsPrevious;
    return f;
}

// A flag may have a caption, a label or, in the grid, neither; CheckBox2 is the one here with a
// label alone.
constexpr FieldDescription flag(std::string_view name, bool ModuleSettings::*m, G group, std::string_view label,
                                std::string_view caption, bool carried = true) {
    FieldDescription f = field(name, m, FieldKind::Flag, group, label, {}, caption);
    f.carried = carried;
    return f;
}

// The first button of a group passes false for `joinsPrevious` and the others true, which is how
// radioGroup finds where a group begins. By rank, a file that sets all three networks ends with
// PLUS (2), ahead of ERA (1) and IDEA (0).
constexpr FieldDescription choice(std::string_view name, bool ModuleSettings::*m, G group, std::string_view label,
                                  std::string_view caption, int rank, bool joinsPrevious) {
    FieldDescription f = field(name, m, FieldKind::Choice, group, label, {}, caption);
    f.rank = rank;
    f.joinsPrevious = joinsPrevious;
    return f;
}

// A grid entry has no label of its own; its texts come from gridRowCaption and gridColumnHeading
// by its cell. GridCell keeps the row as an int so that -1 can mean outside the grid.
constexpr FieldDescription code(std::string_view name, std::string ModuleSettings::*m, GridRow row, int column) {
    FieldDescription f = field(name, m, FieldKind::Text, G::EventCodes, {}, {}, {});
    f.textTemplate = T::EventCode;
    f.cell = {int(row), column};
    return f;
}

// Shares the EventCodes group with the codes; kind and row tell the two apart.
constexpr FieldDescription receiver(std::string_view name, bool ModuleSettings::*m, GridRow row, int column) {
    FieldDescription f = field(name, m, FieldKind::Flag, G::EventCodes, {}, {}, {});
    f.cell = {int(row), column};
    return f;
}

// Expands to two arguments, the name as text and the pointer to the member, so the two cannot
// disagree: M(LB) gives "LB", &ModuleSettings::LB. Renaming a member therefore also changes the
// name that findField accepts.
#define M(n) #n, &ModuleSettings::n

using R = GridRow;

// A joining entry must come right after the line it joins, and the first entry must not join,
// since readers walk back until they meet one that does not. The input codes run against the
// headings: IN8 sits in column 3, headed "1", and IN1 in column 10, headed "8". The closing rows
// start at column 2, as column 1 has no closing event.
constexpr FieldDescription kFields[] = {
    text(M(MaskEdit2), G::ModuleData, "Główny tel. progr.", T::Phone),
    text(M(OldPIN), G::ModuleData, "PIN 1", T::AnyPin, false),
    text(M(OperPIN), G::ModuleData, "PIN 2", T::DigitPin, false),
    text(M(NewPIN), G::ModuleData, "PIN 3", T::DigitPin, false),
    flag(M(CheckBox1), G::ModuleData, {}, "Zmiana PIN", false),
    text(M(MaskEdit1), G::ModuleData, "Numer centrum SMS", T::Phone),
    choice(M(RadioPLUS), G::ModuleData, {}, "PLUS", 2, false),
    choice(M(RadioIDEA), G::ModuleData, {}, "IDEA", 0, true),
    choice(M(RadioERA), G::ModuleData, {}, "ERA", 1, true),

    text(M(Prog1), G::ProgrammingPhones, "Pierwszy:", T::Phone),
    text(M(Prog2), G::ProgrammingPhones, "Drugi:", T::Phone),

    text(M(MaskEditGlowny), G::ReceivingPhones, "Tel. główny SMS:", T::Phone),
    text(M(MaskEditClip), G::ReceivingPhones, "Tel. CLIP:", T::Phone),
    text(M(MaskEditZapas), G::ReceivingPhones, "Tel. dodat. SMS:", T::Phone),
    text(M(MaskEditKlient), G::ReceivingPhones, "Tel. klienta:         ", T::Phone),

    list(M(RodzTest), G::PeriodicTest, "Rodzaj sygnału:", {}, L::TestKind),
    flag(M(CheckBox3), G::PeriodicTest, {}, "bez potw."),
    list(M(TypTest), G::PeriodicTest, "Rodzaj testu SMS:", {}, L::TestType),
    text(M(KodTest), G::PeriodicTest, "Kod testu okresowego:", T::TestCode),
    list(M(CzasTestGodz), G::PeriodicTest, "Okres testu:", "h.", L::Hours),
    list(M(CzasTestKwad), G::PeriodicTest, {}, "min.", L::Quarters, true),

    list(M(LimitSms), G::Sms, "Limit SMS:", "szt.", L::OneTo99),
    list(M(LimitCzas), G::Sms, "Czas ograniczenia:", "min.", L::Even2To198),
    list(M(CzasBlok), G::Sms, "Czas blokady wejść:", "min.", L::Even2To198),
    list(M(CzasPrzel), G::Sms, "Czas przełączenia\nna numer dodatkowy:", "s.", L::OneTo99),
    list(M(CzasZasGodz), G::Sms, "Opóźn. sygn. zasil.:", "h.", L::Hours),
    list(M(CzasZas), G::Sms, {}, "min.", L::Quarters, true),

    list(M(CzasPol), G::Clip, "Czas trwania CLIP:", "s.", L::OneTo99),
    list(M(IloscProb), G::Clip, "Ilość prób:", "szt.", L::OneTo99),
    list(M(OkresProb), G::Clip, "Okres prób:", "s.", L::OneTo99),
    list(M(CzasClip), G::Clip, "Czas wybierania nr.", "s.", L::OneTo99),

    choice(M(RadioButton1), G::Relays, "Pk1", "Zw.", 0, false),
    choice(M(RadioButton2), G::Relays, "Pk1", "Rozw.", 1, true),
    choice(M(RadioButton3), G::Relays, "Pk2", "Zw.", 0, false),
    choice(M(RadioButton4), G::Relays, "Pk2", "Rozw.", 1, true),
    flag(M(CheckBox2), G::Relays, "Sygn.\nawarii", {}),

    code(M(LB), R::OpeningCodes, 1),
    code(M(PF), R::OpeningCodes, 2),
    code(M(IN8), R::OpeningCodes, 3),
    code(M(IN7), R::OpeningCodes, 4),
    code(M(IN6), R::OpeningCodes, 5),
    code(M(IN5), R::OpeningCodes, 6),
    code(M(IN4), R::OpeningCodes, 7),
    code(M(IN3), R::OpeningCodes, 8),
    code(M(IN2), R::OpeningCodes, 9),
    code(M(IN1), R::OpeningCodes, 10),
    code(M(SB), R::OpeningCodes, 11),
    code(M(PFp), R::ClosingCodes, 2),
    code(M(IN8p), R::ClosingCodes, 3),
    code(M(IN7p), R::ClosingCodes, 4),
    code(M(IN6p), R::ClosingCodes, 5),
    code(M(IN5p), R::ClosingCodes, 6),
    code(M(IN4p), R::ClosingCodes, 7),
    code(M(IN3p), R::ClosingCodes, 8),
    code(M(IN2p), R::ClosingCodes, 9),
    code(M(IN1p), R::ClosingCodes, 10),
    code(M(SBp), R::ClosingCodes, 11),

    receiver(M(b1), R::OpeningMainPhone, 1),
    receiver(M(b2), R::OpeningMainPhone, 2),
    receiver(M(b3), R::OpeningMainPhone, 3),
    receiver(M(b4), R::OpeningMainPhone, 4),
    receiver(M(b5), R::OpeningMainPhone, 5),
    receiver(M(b6), R::OpeningMainPhone, 6),
    receiver(M(b7), R::OpeningMainPhone, 7),
    receiver(M(b8), R::OpeningMainPhone, 8),
    receiver(M(b9), R::OpeningMainPhone, 9),
    receiver(M(b10), R::OpeningMainPhone, 10),
    receiver(M(b11), R::OpeningMainPhone, 11),
    receiver(M(a1), R::OpeningCustomer, 1),
    receiver(M(a2), R::OpeningCustomer, 2),
    receiver(M(a3), R::OpeningCustomer, 3),
    receiver(M(a4), R::OpeningCustomer, 4),
    receiver(M(a5), R::OpeningCustomer, 5),
    receiver(M(a6), R::OpeningCustomer, 6),
    receiver(M(a7), R::OpeningCustomer, 7),
    receiver(M(a8), R::OpeningCustomer, 8),
    receiver(M(a9), R::OpeningCustomer, 9),
    receiver(M(a10), R::OpeningCustomer, 10),
    receiver(M(a11), R::OpeningCustomer, 11),
    receiver(M(c2), R::ClosingMainPhone, 2),
    receiver(M(c3), R::ClosingMainPhone, 3),
    receiver(M(c4), R::ClosingMainPhone, 4),
    receiver(M(c5), R::ClosingMainPhone, 5),
    receiver(M(c6), R::ClosingMainPhone, 6),
    receiver(M(c7), R::ClosingMainPhone, 7),
    receiver(M(c8), R::ClosingMainPhone, 8),
    receiver(M(c9), R::ClosingMainPhone, 9),
    receiver(M(c10), R::ClosingMainPhone, 10),
    receiver(M(c11), R::ClosingMainPhone, 11),
    receiver(M(d2), R::ClosingCustomer, 2),
    receiver(M(d3), R::ClosingCustomer, 3),
    receiver(M(d4), R::ClosingCustomer, 4),
    receiver(M(d5), R::ClosingCustomer, 5),
    receiver(M(d6), R::ClosingCustomer, 6),
    receiver(M(d7), R::ClosingCustomer, 7),
    receiver(M(d8), R::ClosingCustomer, 8),
    receiver(M(d9), R::ClosingCustomer, 9),
    receiver(M(d10), R::ClosingCustomer, 10),
    receiver(M(d11), R::ClosingCustomer, 11),
};

#undef M

// Makes `count` texts from `first` upwards: numbers(0, 15, 4, true) gives "00", "15", "30", "45".
std::vector<std::string> numbers(int first, int step, int count, bool twoDigits = false) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(first + step * i);
        // Pads one-digit numbers, so a full hour reads "00" in the minutes list; the hours list
        // leaves padding off and starts with "0".
        if (twoDigits && n.size() < 2) n.insert(0, 1, '0');
        items.push_back(n);
    }
    return items;
}

} // namespace

std::string_view groupCaption(SettingsGroup group) {
    switch (group) {
    case G::ModuleData: return "Dane modułu ZB40";
    case G::ProgrammingPhones: return "Dodatkowe telefony programujące";
    case G::ReceivingPhones: return "Telefony odbiorcze";
    case G::PeriodicTest: return "Funkcje testu okresowego";
    case G::Sms: return "Funkcje SMS";
    case G::Clip: return "Funkcje CLIP";
    case G::Relays: return "Stan przekaźników";
    case G::EventCodes: return "Kody zdarzeń";
    }
    // Reached when the value is none of the enumerators, for example after a cast from int.
    return {};
}

// The lists are built on the first call and live until the program ends, so a returned span may be
// kept. An item's place in its list is the index that settings store, so reordering or inserting
// items would change what stored settings mean.
std::span<const std::string> itemTexts(ItemList list) {
    static const std::vector<std::string> oneTo99 = numbers(1, 1, 99);
    // 99 items from 2 in steps of 2 end at 2 + 2 * 98 = 198.
    static const std::vector<std::string> even2To198 = numbers(2, 2, 99);
    // 25 items, because both 0 and 24 belong to the list.
    static const std::vector<std::string> hours = numbers(0, 1, 25);
    static const std::vector<std::string> quarters = numbers(0, 15, 4, true);
    static const std::vector<std::string> testKinds{"SMS (res)", "CLIP (res)", "SMS", "CLIP"};
    static const std::vector<std::string> testTypes{"Stały kod", "Pomiar mocy"};
    switch (list) {
    case L::None: return {};
    case L::OneTo99: return oneTo99;
    case L::Even2To198: return even2To198;
    case L::Hours: return hours;
    case L::Quarters: return quarters;
    case L::TestKind: return testKinds;
    case L::TestType: return testTypes;
    }
    return {};
}

// The opening and closing halves share the captions of their phone rows, so a caption alone does
// not identify a row.
std::string_view gridRowCaption(GridRow row) {
    switch (row) {
    case R::OpeningCodes: return "Kody rozwarcia wejść";
    case R::ClosingCodes: return "Kody zwarcia wejść";
    case R::OpeningMainPhone:
    case R::ClosingMainPhone: return "Wybór zdarzeń dla telefonu głównego";
    case R::OpeningCustomer:
    case R::ClosingCustomer: return "Wybór zdarzeń dla telefonu klienta";
    }
    return {};
}

// Columns count from 1. The eight inputs take columns 3 to 10, hence the shift by 3 into `inputs`;
// a column outside 1 to 11 gives an empty heading.
std::string_view gridColumnHeading(int column, bool closing) {
    static constexpr std::string_view inputs[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    if (column == 1) return closing ? std::string_view{} : "Niski poziom\nnapięcia akum.";
    if (column == 2) return closing ? "Powrót zasil.\nzewnętrznego" : "Awaria zasil.\nzewn.";
    if (column >= 3 && column <= 10) return inputs[column - 3];
    if (column == 11) return closing ? "Powrót" : "Sabotaż";
    return {};
}


// Callers may turn an entry's address into its index by subtracting data(), which holds only for
// entries of this array and not for copies of them.
std::span<const FieldDescription> settingsDescription() { return kFields; }

// The match is exact, including upper and lower case. The pointer leads into kFields, so
// neighbouring entries can be reached from it.
const FieldDescription *findField(std::string_view name) {
    const auto *it = std::find_if(std::begin(kFields), std::end(kFields),
                                  [&](const FieldDescription &f) { return f.name == name; });
    return it == std::end(kFields) ? nullptr : it;
}

} // namespace zb40

#pragma once
// The one map between the window's controls and the ModuleSettings members:
// every member with the control that holds it, grouped by kind. Each pair is
// written once by name (ZB40_CONTROL(n) pairs TForm1::n with ModuleSettings::n),
// so the compiler rejects a control of the wrong kind for its member, and the
// checks at the end reject a member without a control or with two. Every
// control's objectName is the name of its member.
//
// The commands reach the controls only through this map and the field
// operations below, so the reactions of check boxes and radio buttons run as
// they do for the installer.
#include "app/TForm1.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "core/ModuleSettingsFields.h"

#include <QString>

#include <array>
#include <cstddef>
#include <string>

namespace zb40 {

// A control of the window and the member it holds.
template <class Control, class Value>
struct ControlField {
    Control *TForm1::*control;
    Value ModuleSettings::*member;
};
// (Spelled out for compilers without deduction for aggregates, clang before 17.)
template <class Control, class Value>
ControlField(Control *TForm1::*, Value ModuleSettings::*) -> ControlField<Control, Value>;

#define ZB40_CONTROL(n) ControlField{&TForm1::n, &ModuleSettings::n}

// Masked texts.
inline constexpr std::array kTextControls{
    ZB40_CONTROL(MaskEdit2), ZB40_CONTROL(OldPIN), ZB40_CONTROL(OperPIN), ZB40_CONTROL(NewPIN),
    ZB40_CONTROL(MaskEdit1), ZB40_CONTROL(Prog1), ZB40_CONTROL(Prog2), ZB40_CONTROL(MaskEditGlowny),
    ZB40_CONTROL(MaskEditClip), ZB40_CONTROL(MaskEditZapas), ZB40_CONTROL(MaskEditKlient), ZB40_CONTROL(KodTest),
    ZB40_CONTROL(LB), ZB40_CONTROL(PF), ZB40_CONTROL(IN8), ZB40_CONTROL(IN7), ZB40_CONTROL(IN6),
    ZB40_CONTROL(IN5), ZB40_CONTROL(IN4), ZB40_CONTROL(IN3), ZB40_CONTROL(IN2), ZB40_CONTROL(IN1),
    ZB40_CONTROL(SB), ZB40_CONTROL(PFp), ZB40_CONTROL(IN8p), ZB40_CONTROL(IN7p), ZB40_CONTROL(IN6p),
    ZB40_CONTROL(IN5p), ZB40_CONTROL(IN4p), ZB40_CONTROL(IN3p), ZB40_CONTROL(IN2p), ZB40_CONTROL(IN1p),
    ZB40_CONTROL(SBp),
};

// List choices.
inline constexpr std::array kListControls{
    ZB40_CONTROL(RodzTest), ZB40_CONTROL(TypTest), ZB40_CONTROL(CzasTestGodz), ZB40_CONTROL(CzasTestKwad),
    ZB40_CONTROL(LimitSms), ZB40_CONTROL(LimitCzas), ZB40_CONTROL(CzasBlok), ZB40_CONTROL(CzasPrzel),
    ZB40_CONTROL(CzasZasGodz), ZB40_CONTROL(CzasZas), ZB40_CONTROL(CzasPol), ZB40_CONTROL(IloscProb),
    ZB40_CONTROL(OkresProb), ZB40_CONTROL(CzasClip),
};

// Check boxes.
inline constexpr std::array kFlagControls{
    ZB40_CONTROL(CheckBox1), ZB40_CONTROL(CheckBox2), ZB40_CONTROL(CheckBox3),
    ZB40_CONTROL(b1), ZB40_CONTROL(b2), ZB40_CONTROL(b3), ZB40_CONTROL(b4), ZB40_CONTROL(b5), ZB40_CONTROL(b6),
    ZB40_CONTROL(b7), ZB40_CONTROL(b8), ZB40_CONTROL(b9), ZB40_CONTROL(b10), ZB40_CONTROL(b11),
    ZB40_CONTROL(a1), ZB40_CONTROL(a2), ZB40_CONTROL(a3), ZB40_CONTROL(a4), ZB40_CONTROL(a5), ZB40_CONTROL(a6),
    ZB40_CONTROL(a7), ZB40_CONTROL(a8), ZB40_CONTROL(a9), ZB40_CONTROL(a10), ZB40_CONTROL(a11),
    ZB40_CONTROL(c2), ZB40_CONTROL(c3), ZB40_CONTROL(c4), ZB40_CONTROL(c5), ZB40_CONTROL(c6),
    ZB40_CONTROL(c7), ZB40_CONTROL(c8), ZB40_CONTROL(c9), ZB40_CONTROL(c10), ZB40_CONTROL(c11),
    ZB40_CONTROL(d2), ZB40_CONTROL(d3), ZB40_CONTROL(d4), ZB40_CONTROL(d5), ZB40_CONTROL(d6),
    ZB40_CONTROL(d7), ZB40_CONTROL(d8), ZB40_CONTROL(d9), ZB40_CONTROL(d10), ZB40_CONTROL(d11),
};

// The exclusive groups of radio buttons, each in the order a load sets its
// buttons (of several set, the last stays checked).
inline constexpr std::array kRelayPk1Buttons{ZB40_CONTROL(RadioButton1), ZB40_CONTROL(RadioButton2)};
inline constexpr std::array kRelayPk2Buttons{ZB40_CONTROL(RadioButton3), ZB40_CONTROL(RadioButton4)};
inline constexpr std::array kNetworkButtons{ZB40_CONTROL(RadioIDEA), ZB40_CONTROL(RadioERA), ZB40_CONTROL(RadioPLUS)};

#undef ZB40_CONTROL

// Visits every pair of the map: texts, lists, check boxes, then the groups.
template <class Visit>
void forEachControlField(Visit &&visit) {
    for (const auto &f : kTextControls) visit(f);
    for (const auto &f : kListControls) visit(f);
    for (const auto &f : kFlagControls) visit(f);
    for (const auto &f : kRelayPk1Buttons) visit(f);
    for (const auto &f : kRelayPk2Buttons) visit(f);
    for (const auto &f : kNetworkButtons) visit(f);
}

// The field operations of each kind of control.
inline std::string valueOf(const MaskedEdit &e) { return e.value().toStdString(); }
inline int valueOf(const ListChoice &l) { return l.index(); }
inline bool valueOf(const FlagBox &b) { return b.value(); }
inline bool valueOf(const ChoiceButton &b) { return b.value(); }
inline void setValueOf(MaskedEdit &e, const std::string &text) { e.setValue(QString::fromStdString(text)); }
inline void setValueOf(ListChoice &l, int index) { l.setIndex(index); }
inline void setValueOf(FlagBox &b, bool checked) { b.setValue(checked); }
inline void setValueOf(ChoiceButton &b, bool checked) { b.setValue(checked); }

// The control of `f` in window `w`, and the value of `f` taken from it / put into it.
template <class C, class V>
C &controlOf(const TForm1 &w, const ControlField<C, V> &f) {
    return *(w.*f.control);
}
template <class C, class V>
void readControl(const TForm1 &w, const ControlField<C, V> &f, ModuleSettings &s) {
    s.*f.member = valueOf(controlOf(w, f));
}
template <class C, class V>
void writeControl(TForm1 &w, const ControlField<C, V> &f, const ModuleSettings &s) {
    setValueOf(controlOf(w, f), s.*f.member);
}

namespace detail {

template <class Table, class V>
constexpr int entriesFor(const Table &table, V ModuleSettings::*member) {
    int n = 0;
    for (const auto &f : table) n += f.member == member ? 1 : 0;
    return n;
}

// True when the tables hold exactly the members of `fields`, each once.
template <class Fields, class... Tables>
constexpr bool holdsEachOnce(const Fields &fields, const Tables &...tables) {
    if ((tables.size() + ...) != fields.size()) return false;
    for (const auto &field : fields)
        if ((entriesFor(tables, field.member) + ...) != 1) return false;
    return true;
}

} // namespace detail

static_assert(detail::holdsEachOnce(kTextFields, kTextControls));
static_assert(detail::holdsEachOnce(kListFields, kListControls));
static_assert(detail::holdsEachOnce(kFlagFields, kFlagControls));
static_assert(detail::holdsEachOnce(kChoiceFields, kRelayPk1Buttons, kRelayPk2Buttons, kNetworkButtons));

} // namespace zb40

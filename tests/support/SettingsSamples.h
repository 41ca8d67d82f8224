#pragma once
// Settings that differ from the window's design defaults in every field a
// settings file carries: Polish letters in event codes, a list with no
// selection, the ERA network with an SMS-centre number that is not ERA's own,
// both relays on with the fault box ticked, CheckBox3 ticked. The PINs and
// CheckBox1, which files do not carry, keep their defaults.
#include "core/ModuleSettings.h"

namespace zb40test {

inline zb40::ModuleSettings unusualSettings()
{
    zb40::ModuleSettings s;
    s.MaskEdit2 = "+48601000310";
    s.Prog1 = "+48602000000";
    s.Prog2 = "+48         ";
    s.MaskEditGlowny = "+48000484812";
    s.MaskEditClip = "+48604000000";
    s.MaskEditZapas = "+48605000000";
    s.MaskEditKlient = "+48606000000";
    s.MaskEdit1 = "+48601000311";
    s.RodzTest = 3;
    s.TypTest = 1;
    s.KodTest = "T ";
    s.CzasTestGodz = 24;
    s.CzasTestKwad = 3;
    s.LimitSms = 98;
    s.LimitCzas = 97;
    s.CzasBlok = 0;
    s.CzasPrzel = -1;
    s.CzasZas = 1;
    s.CzasZasGodz = 0;
    s.CzasClip = 5;
    s.IloscProb = 6;
    s.OkresProb = 7;
    s.CzasPol = 8;
    s.LB = "ąĆ";
    s.PF = "żź";
    s.IN8 = "B1";
    s.IN1 = "B8";
    s.SB = "SS";
    s.PFp = "ZP";
    s.IN8p = "Q1";
    s.IN1p = "Q8";
    s.SBp = "RS";
    s.b1 = false, s.b11 = false, s.a1 = true, s.a11 = true;
    s.c2 = false, s.c11 = false, s.d2 = true, s.d11 = true;
    s.RadioButton1 = true, s.RadioButton2 = false;
    s.RadioButton3 = true, s.RadioButton4 = false;
    s.RadioERA = true;
    s.CheckBox2 = true;
    s.CheckBox3 = true;
    return s;
}

// Settings in which any two fields that could take each other's place hold
// different values: every phone number, code and list its own, each column of
// receiver boxes (d a c b) a pattern of its own (column 1: a only; 2: a c;
// 3: d a b; 4: d b; 5: c b; 6: d a c; 7: a b; 8: d c; 9: c; 10: d c b;
// 11: d a), and no value at its design default where the field allows another.
// One network (ERA) and the relay states a module frame can hold: Pk1 on,
// Pk2 off with the fault signal. The PINs and CheckBox1, which neither frames
// nor files carry, keep their defaults.
inline zb40::ModuleSettings distinctSettings()
{
    zb40::ModuleSettings s;
    s.MaskEdit2 = "+48501234567";
    s.Prog1 = "+48602345671";
    s.Prog2 = "+48703456712";
    s.MaskEditGlowny = "+48804567123";
    s.MaskEditClip = "+48905671234";
    s.MaskEditZapas = "+48516712345";
    s.MaskEditKlient = "+48627123456";
    s.MaskEdit1 = "+48738234567";
    s.RodzTest = 3;
    s.TypTest = 1;
    s.KodTest = "K7";
    s.CzasTestGodz = 13;
    s.CzasTestKwad = 2;
    s.LimitSms = 16;
    s.LimitCzas = 26;
    s.CzasBlok = 9;
    s.CzasPrzel = 40;
    s.CzasZas = 1;
    s.CzasZasGodz = 5;
    s.CzasClip = 33;
    s.IloscProb = 6;
    s.OkresProb = 71;
    s.CzasPol = 44;
    s.LB = "Łb";
    s.PF = "Pf";
    s.IN8 = "E8", s.IN7 = "E7", s.IN6 = "E6", s.IN5 = "E5", s.IN4 = "E4", s.IN3 = "E3", s.IN2 = "E2", s.IN1 = "E1";
    s.SB = "Sb";
    s.PFp = "Pp";
    s.IN8p = "F8", s.IN7p = "F7", s.IN6p = "F6", s.IN5p = "F5", s.IN4p = "F4", s.IN3p = "F3", s.IN2p = "F2";
    s.IN1p = "F1";
    s.SBp = "Sp";
    s.b1 = false, s.b2 = false, s.b3 = true, s.b4 = true, s.b5 = true, s.b6 = false;
    s.b7 = true, s.b8 = false, s.b9 = false, s.b10 = true, s.b11 = false;
    s.a1 = true, s.a2 = true, s.a3 = true, s.a4 = false, s.a5 = false, s.a6 = true;
    s.a7 = true, s.a8 = false, s.a9 = false, s.a10 = false, s.a11 = true;
    s.c2 = true, s.c3 = false, s.c4 = false, s.c5 = true, s.c6 = true;
    s.c7 = false, s.c8 = true, s.c9 = true, s.c10 = true, s.c11 = false;
    s.d2 = false, s.d3 = true, s.d4 = true, s.d5 = false, s.d6 = true;
    s.d7 = false, s.d8 = true, s.d9 = false, s.d10 = true, s.d11 = true;
    s.RadioButton1 = true, s.RadioButton2 = false;
    s.RadioButton3 = false, s.RadioButton4 = true;
    s.RadioERA = true;
    s.CheckBox2 = true;
    s.CheckBox3 = true;
    return s;
}

} // namespace zb40test

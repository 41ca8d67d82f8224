#pragma once
// Settings that differ from the window's design defaults in every field a
// settings file carries: Polish letters in event codes, a list with no
// selection, the ERA network with an SMS-centre number that is not ERA's own,
// both relays on with the fault box ticked, CheckBox3 ticked. The PINs and
// CheckBox1, which files do not carry, keep their defaults.
#include "frame/ModuleSettings.h"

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

} // namespace zb40test

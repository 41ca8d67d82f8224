#pragma once
// Every module parameter that the main window edits, one member per control,
// named after the control. Values are those the controls report:
//  - masked texts: the full template text, literal characters included, empty
//    positions as spaces (UTF-8 here; frames and settings files use code page 1250);
//  - list choices: the 0-based index of the selected item, -1 for no selection;
//  - flags and radio buttons: checked or not.
// The default value is the window's design default.
#include <string>

namespace zb40 {

struct ModuleSettings {
    // "Dane modułu ZB40"
    std::string MaskEdit2 = "+48000000000";
    std::string OldPIN = "5826";
    std::string OperPIN = "5826";
    std::string NewPIN = "5826";
    bool CheckBox1 = false;
    std::string MaskEdit1 = "+48000000000";
    bool RadioPLUS = false;
    bool RadioIDEA = false;
    bool RadioERA = false;

    // "Dodatkowe telefony programujące"
    std::string Prog1 = "+48000000000";
    std::string Prog2 = "+48000000000";

    // "Telefony odbiorcze"
    std::string MaskEditGlowny = "+48000000000";
    std::string MaskEditClip = "+48000000000";
    std::string MaskEditZapas = "+48000000000";
    std::string MaskEditKlient = "+48000000000";

    // "Funkcje testu okresowego"
    int RodzTest = 0;
    bool CheckBox3 = false;
    int TypTest = 0;
    std::string KodTest = "00";
    int CzasTestGodz = 1;
    int CzasTestKwad = 0;

    // "Funkcje SMS"
    int LimitSms = 3;
    int LimitCzas = 0;
    int CzasBlok = 14;
    int CzasPrzel = 59;
    int CzasZasGodz = 2;
    int CzasZas = 0;

    // "Funkcje CLIP"
    int CzasPol = 19;
    int IloscProb = 1;
    int OkresProb = 19;
    int CzasClip = 29;

    // "Stan przekaźników"
    bool RadioButton1 = false;
    bool RadioButton2 = true;
    bool RadioButton3 = false;
    bool RadioButton4 = true;
    bool CheckBox2 = false;

    // "Kody zdarzeń": opening codes (IN8 belongs to input 1, IN1 to input 8)
    std::string LB = "NB";
    std::string PF = "AZ";
    std::string IN8 = "A1";
    std::string IN7 = "A2";
    std::string IN6 = "A3";
    std::string IN5 = "A4";
    std::string IN4 = "A5";
    std::string IN3 = "A6";
    std::string IN2 = "A7";
    std::string IN1 = "A8";
    std::string SB = "OB";
    // closing codes
    std::string PFp = "PZ";
    std::string IN8p = "P1";
    std::string IN7p = "P2";
    std::string IN6p = "P3";
    std::string IN5p = "P4";
    std::string IN4p = "P5";
    std::string IN3p = "P6";
    std::string IN2p = "P7";
    std::string IN1p = "P8";
    std::string SBp = "CB";

    // receivers of the opening codes: main phone (b), customer (a)
    bool b1 = true, b2 = true, b3 = true, b4 = true, b5 = true, b6 = true,
         b7 = true, b8 = true, b9 = true, b10 = true, b11 = true;
    bool a1 = false, a2 = false, a3 = false, a4 = false, a5 = false, a6 = false,
         a7 = false, a8 = false, a9 = false, a10 = false, a11 = false;
    // receivers of the closing codes: main phone (c), customer (d); column 1 has none
    bool c2 = true, c3 = true, c4 = true, c5 = true, c6 = true,
         c7 = true, c8 = true, c9 = true, c10 = true, c11 = true;
    bool d2 = false, d3 = false, d4 = false, d5 = false, d6 = false,
         d7 = false, d8 = false, d9 = false, d10 = false, d11 = false;

    bool operator==(const ModuleSettings &) const = default;
};

} // namespace zb40

#pragma once
// A module frame in which every interpreted field holds a value that the window
// can show and write back unchanged, with distinctive characters in every
// position the program only carries.
#include "core/ParameterFrame.h"

#include <string>

namespace zb40::testing_support {

inline std::string canonicalFrame()
{
    std::string f;
    f += "DANE";      // 1-4
    f += "Q";         // 5 carried
    f += "55";        // 6-7 state
    f += "25";        // 8-9 version
    f += "3C";        // 10-11 CzasPrzel: 60
    f += "5826";      // 12-15 module PIN
    f += "0A";        // 16-17 2 h 30 min
    f += "63";        // 18-19 24 h 45 min
    f += "ABCD";      // 20-23 carried
    f += "6F";        // 24-25 IDEA, "CLIP", relays on, signal level
    f += "1E";        // 26-27 CzasClip: 30
    f += "4E42" "WXYZ" "05"; // slot 1: LB, carried, b1 + a1
    f += "415A" "505A" "0F"; // slot 2
    f += "4131" "5031" "01"; // slot 3
    f += "4132" "5032" "02";
    f += "4133" "5033" "04";
    f += "4134" "5034" "08";
    f += "4135" "5035" "03";
    f += "4136" "5036" "0C";
    f += "4137" "5037" "0A";
    f += "B9AF" "0A7E" "00"; // slot 10: Polish letters, a control character, "~"
    f += "4F42" "4342" "09"; // slot 11
    f += "01";        // 138-139 CheckBox3
    f += "14";        // 140-141 CzasPol: 20
    f += "02";        // 142-143 IloscProb: 2
    f += "63";        // 144-145 OkresProb: 99
    f += "0F";        // 146-147 CzasBlok: 30 min
    f += "3030";      // 148-151 KodTest "00"
    f += "04";        // 152-153 LimitSms: 4
    f += "01";        // 154-155 LimitCzas: 2 min
    f += "abc" "601000310";  // 156-167 MaskEdit2
    f += "def" "602000000";  // 168-179 Prog1
    f += "ghi" "603000000";  // 180-191 Prog2
    f += "jkl" "000484812";  // 192-203 MaskEditGlowny
    f += "mno" "55566677F";  // 204-215 MaskEditZapas
    f += "pqr" "604000000";  // 216-227 MaskEditClip
    f += "stu" "605000000";  // 228-239 MaskEditKlient
    f += "1111" "2222";      // 240-247 OperPIN, NewPIN
    f += "vwx" "601000310";  // 248-259 MaskEdit1
    f += "ZZ";               // 260-261 carried
    return f;
}

inline void selectNetwork(ModuleSettings &s, Network n)
{
    s.RadioPLUS = n == Network::Plus;
    s.RadioIDEA = n == Network::Idea;
    s.RadioERA = n == Network::Era;
}

// Replaces the characters at 1-based `position`.
inline std::string withAt(std::string frame, std::size_t position, const std::string &chars)
{
    frame.replace(position - 1, chars.size(), chars);
    return frame;
}

} // namespace zb40::testing_support

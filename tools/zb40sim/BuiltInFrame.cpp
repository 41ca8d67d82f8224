#include "BuiltInFrame.h"

#include <cstdio>
#include <stdexcept>

namespace zb40sim {

namespace {

std::string hexPair(const char *code) { // two characters -> their codes as four hex digits
    char out[5];
    std::snprintf(out, sizeof out, "%02X%02X", static_cast<unsigned char>(code[0]),
                  static_cast<unsigned char>(code[1]));
    return out;
}

} // namespace

std::string builtInFrame() {
    std::string f;
    f += "DANE";      //   1-4   tag
    f += "0";         //   5
    f += "00";        //   6-7   state
    f += "25";        //   8-9   software version
    f += "3C";        //  10-11  switch-over time: entry 60
    f += "5826";      //  12-15  module PIN
    f += "08";        //  16-17  2 h 00 min
    f += "04";        //  18-19  test every 1 h 00 min
    f += "0000";      //  20-23
    f += "00";        //  24-25  flag byte: PLUS, SMS (res), fixed code, both relays open
    f += "1E";        //  26-27  CLIP time: entry 30
    // 28-137: eleven event slots (opening code, closing code, receivers)
    f += hexPair("NB") + "2020" + "01";
    f += hexPair("AZ") + hexPair("PZ") + "03";
    for (char input = '8'; input >= '1'; --input) {
        const char open[] = {'A', input, 0};
        const char close[] = {'P', input, 0};
        f += hexPair(open) + hexPair(close) + "03";
    }
    f += hexPair("OB") + hexPair("CB") + "03";
    f += "00";        // 138-139 test without confirmation: off
    f += "14";        // 140-141 entry 20
    f += "02";        // 142-143 entry 2
    f += "14";        // 144-145 entry 20
    f += "0F";        // 146-147 entry 15
    f += hexPair("00"); // 148-151 test code
    f += "04";        // 152-153 entry 4
    f += "01";        // 154-155 entry 1
    const char *phones[] = {"500100200", "500100201", "500100202", "500100203",
                            "500100204", "500100205", "500100206"};
    for (const char *phone : phones) { // 156-239: three spare characters, then nine digits
        f += "000";
        f += phone;
    }
    f += "5826";      // 240-243 operator PIN
    f += "5826";      // 244-247 new PIN
    f += "000";       // 248-250
    f += "601000310"; // 251-259 SMS centre
    f += "00";        // 260-261
    if (f.size() != kFrameLength) throw std::logic_error("built-in frame has the wrong length");
    return f;
}

} // namespace zb40sim

#pragma once
// The module's parameter frame: decoding it into the window's settings and
// writing the window's settings into a frame just read from the module.
#include "core/FrameLayout.h"
#include "core/ModuleSettings.h"

#include <string>

namespace zb40 {

// The GSM network selected by the frame's flag byte. None: network bits "11",
// which selects no network button and leaves the window's choice as it is.
enum class Network { None, Plus, Idea, Era };

struct FrameReading {
    // Every field that a module read shows. OldPIN, OperPIN, NewPIN and CheckBox1
    // stay at their defaults, and so do RadioPLUS/RadioIDEA/RadioERA: the
    // network is in `network`.
    ModuleSettings settings;
    Network network = Network::None;
    std::string state;   // positions 6-7, the bytes as received
    std::string version; // positions 8-9, two decimal digits
};

// Decodes a frame of kFrameLength characters (the tag at 1-4 is not looked at).
// All or nothing: a frame of another length, a character that is not a digit of
// the field's base, or a version that is not two decimal digits throws
// ConversionError, whose where() names the first failing field in the order in
// which a module read applies the fields (e.g. "CzasPrzel 10-11").
FrameReading decodeFrame(const std::string &frame);

// Writes the settings into a copy of `frameRead` (the frame just read from the
// module) and returns it; every position that the window does not edit keeps
// its character. The PIN change (state "03", OperPIN, NewPIN) is written only
// when s.CheckBox1 is set. The result always has kFrameLength characters.
// Throws ConversionError, before anything is returned, when `frameRead` does not
// have kFrameLength characters, when its version at 8-9 is not two decimal
// digits, when an hours or quarters list has no valid selection, when TypTest is
// neither 0 nor 1, or when a list index is below -1 or above 254.
std::string encodeFrame(const std::string &frameRead, const ModuleSettings &s);

} // namespace zb40

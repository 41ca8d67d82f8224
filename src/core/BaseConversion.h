#pragma once
// Conversions between decimal texts and digit texts of another base (2 … 16).
// Digits above 9 are written "A" … "F" and read in either case. Failures throw
// zb40::ConversionError carrying the offending text.
#include <string>

namespace zb40 {

// The digits of the signed 32-bit decimal text `dec` in `base`, most significant
// first, no leading zeros, "0" for zero. An empty text gives an empty result.
// A negative number gives "-" followed by the digits of its magnitude.
// Accepted input: an optional "+" or "-" and one or more decimal digits, nothing
// else (no spaces); the value must lie in the signed 32-bit range.
std::string DEC_na_XXX(const std::string &dec, int base);

// The decimal text of the digit text `digits` read in `base`. An empty text gives
// an empty result. "A"…"F"/"a"…"f" count 10 … 15, "0"…"9" their value; a digit
// not below the base is not refused, it counts with its value. Any other
// character, or a value above the signed 32-bit maximum, throws.
std::string XXX_na_DEC(const std::string &digits, int base);

// XXX_na_DEC(digits, fromBase) followed by DEC_na_XXX(…, toBase).
std::string XXX_na_YYY(const std::string &digits, int fromBase, int toBase);

} // namespace zb40

#pragma once
// The parameter frame a fresh simulated module holds: tag "DANE", state "00",
// software version "25", module PIN "5826", and every field within its range.
#include <string>

namespace zb40sim {

inline constexpr std::size_t kFrameLength = 261;

std::string builtInFrame();

} // namespace zb40sim

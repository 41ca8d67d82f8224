#pragma once
// The calls through which a save puts bytes on the disk live in the platform
// layer (platform/DiskWrites.h); a test puts a full disk in their place with
// DiskWritesOverride.
#include "platform/DiskWrites.h"

namespace zb40 {

using platform::DiskWrites;
using platform::diskWrites;
using platform::DiskWritesOverride;

} // namespace zb40

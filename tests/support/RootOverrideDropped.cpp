/*
 * Takes the rights to bypass file permissions out of the calling thread's effective capabilities
 * while the object lives, and puts the saved set back when it ends.
 */
#include "RootOverrideDropped.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool capabilities(bool set, unsigned effective[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    if (!set) {
        effective[0] = data[0].effective;
        effective[1] = data[1].effective;
        return true;
    }
    // The permitted and inheritable sets go back as just read; the dropped bits stay permitted,
    // which is what lets the destructor raise them again.
    data[0].effective = effective[0];
    data[1].effective = effective[1];
    return ::syscall(SYS_capset, &header, data) == 0;
}

constexpr unsigned bit(int capability) { return 1u << capability; }

} // namespace

RootOverrideDropped::RootOverrideDropped() {
    if (!capabilities(false, effective_)) return;
    const unsigned overrides = bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH) | bit(CAP_FOWNER);
    if ((effective_[0] & overrides) == 0) {
        ok_ = true;
        return;
    }
    unsigned dropped[2] = {effective_[0] & ~overrides, effective_[1]};
    ok_ = changed_ = capabilities(true, dropped);
}

RootOverrideDropped::~RootOverrideDropped() {
    if (changed_) capabilities(true, effective_);
}

#pragma once
// A disk whose reads fail part-way, put in place of the system's reads of a
// load (zb40::platform::DiskReads): the first `goodBytes` bytes of a file read
// as they are, a read past them fails with the system's error `error` (EIO on
// a dying disk, a dropped share, a cloud file that is not on this computer).
#include "platform/DiskReads.h"

#include <cstddef>
#include <cstdint>

class FailingReads : public zb40::platform::DiskReads {
public:
    FailingReads(std::int64_t goodBytes, int error) : good_(goodBytes), error_(error) {}

    std::size_t readAt(const zb40::platform::FileHandle &file, void *data, std::size_t size,
                       std::int64_t offset) override {
        if (offset >= good_) throw zb40::platform::SystemFailure(error_);
        const std::size_t allowed = std::size_t(good_ - offset);
        return file.readAt(data, size < allowed ? size : allowed, offset);
    }

private:
    std::int64_t good_;
    int error_;
};

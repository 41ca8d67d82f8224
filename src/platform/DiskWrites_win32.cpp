#include "platform/DiskWrites.h"

#include <algorithm>

#include <windows.h>

namespace zb40::platform {

WriteResult DiskWrites::writeAt(FileHandle &file, const void *data, std::size_t size, std::int64_t offset) {
    OVERLAPPED at{};
    at.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    DWORD written = 0;
    const DWORD chunk = DWORD(std::min<std::size_t>(size, 1u << 30));
    if (!::WriteFile(reinterpret_cast<HANDLE>(file.native()), data, chunk, &written, &at))
        return {0, static_cast<int>(::GetLastError())};
    return {written, 0};
}

int DiskWrites::sync(FileHandle &file) {
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(file.native())) ? 0 : static_cast<int>(::GetLastError());
}

} // namespace zb40::platform

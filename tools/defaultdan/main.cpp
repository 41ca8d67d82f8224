// zb40-default-dan FILE: writes the settings file of the window's design
// defaults (the 404-byte record of ModuleSettings{}), the default.dan that a
// portable copy of the program carries beside its executable. Standard C++
// only, so that it runs at build time on every system without Qt's libraries.
#include "core/ModuleSettings.h"
#include "core/SettingsRecord.h"

#include <cstdio>
#include <fstream>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const zb40::SettingsRecordBytes record = zb40::encodeRecord(zb40::ModuleSettings{});
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(record.data()), static_cast<std::streamsize>(record.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

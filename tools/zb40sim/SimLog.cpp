/*
 * Hands each line to the watcher unescaped, then writes it to the file if one is open.
 */
#include "SimLog.h"

#include "ByteText.h"

namespace zb40sim {

SimLog::SimLog(const std::string &fileName) : fileName_(fileName) {
    // Appending keeps earlier lines; a failed open leaves file_ null, which ok() reports.
    if (!fileName_.empty()) file_ = std::fopen(fileName_.c_str(), "a");
}

SimLog::~SimLog() {
    if (file_) std::fclose(file_);
}

void SimLog::line(const char *kind, std::string_view text, bool escape) {
    if (watcher_) watcher_(kind, text);
    if (!file_) return;
    const std::string shown = escape ? escapeBytes(text) : std::string(text);
    std::fprintf(file_, "%s %s\n", kind, shown.c_str());
    std::fflush(file_);
}

} // namespace zb40sim

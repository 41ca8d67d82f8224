#pragma once
// The simulator's log: one line per event, flushed at once so that a test can
// read it while the simulator runs. Without a file name nothing is written.
#include <cstdio>
#include <string>
#include <string_view>

namespace zb40sim {

class SimLog {
public:
    explicit SimLog(const std::string &fileName);
    ~SimLog();
    SimLog(const SimLog &) = delete;
    SimLog &operator=(const SimLog &) = delete;

    bool ok() const { return fileName_.empty() || file_ != nullptr; }
    void received(std::string_view bytes) { line("rx", bytes, true); }
    void sent(std::string_view bytes) { line("tx", bytes, true); }
    void event(std::string_view text) { line("event", text, false); }

private:
    void line(const char *kind, std::string_view text, bool escape);
    std::string fileName_;
    std::FILE *file_ = nullptr;
};

} // namespace zb40sim

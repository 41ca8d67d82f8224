#pragma once
// The simulator's log: one line per event, flushed at once so that a test can
// read it while the simulator runs. Without a file name nothing is written.
// A watcher, when set, sees every line as well (a module inside a test process).
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace zb40sim {

class SimLog {
public:
    explicit SimLog(const std::string &fileName);
    ~SimLog();
    SimLog(const SimLog &) = delete;
    SimLog &operator=(const SimLog &) = delete;

    // kind: "rx", "tx" or "event"; text: the bytes or the event, not escaped.
    using Watcher = std::function<void(std::string_view kind, std::string_view text)>;
    void setWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

    bool ok() const { return fileName_.empty() || file_ != nullptr; }
    void received(std::string_view bytes) { line("rx", bytes, true); }
    void sent(std::string_view bytes) { line("tx", bytes, true); }
    void event(std::string_view text) { line("event", text, false); }

private:
    void line(const char *kind, std::string_view text, bool escape);
    std::string fileName_;
    std::FILE *file_ = nullptr;
    Watcher watcher_;
};

} // namespace zb40sim

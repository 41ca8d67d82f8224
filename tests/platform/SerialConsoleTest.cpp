// The platform layer's serial, console and Ctrl+C pieces, the same cases on
// every system (standard C++ and the system's API, no Qt): this runs on Linux
// and, built with MinGW, under Wine.
#include "platform/ConsoleInterrupts.h"
#include "platform/DeviceProbe.h"
#include "platform/SerialDevice.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <set>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace zb40::platform;
using Use = DeviceProbeResult::Use;

std::int64_t ownProcess() {
#ifdef _WIN32
    return static_cast<std::int64_t>(::GetCurrentProcessId());
#else
    return static_cast<std::int64_t>(::getpid());
#endif
}

// Sends Ctrl+C to this process alone; false where the system cannot. Windows
// sends a console's Ctrl+C to every process attached to it (the test runner
// too), so the test takes a console of its own first and gives it up after.
class CtrlC {
public:
    CtrlC() {
#ifdef _WIN32
        ::FreeConsole();
        ownConsole_ = ::AllocConsole() != 0;
#endif
    }
    ~CtrlC() {
#ifdef _WIN32
        if (ownConsole_) ::FreeConsole();
        ::AttachConsole(ATTACH_PARENT_PROCESS);
#endif
    }
    CtrlC(const CtrlC &) = delete;
    CtrlC &operator=(const CtrlC &) = delete;

    bool press() {
#ifdef _WIN32
        return ownConsole_ && ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
#else
        return std::raise(SIGINT) == 0;
#endif
    }

private:
    [[maybe_unused]] bool ownConsole_ = false;
};

TEST(SerialConsole, TheSerialPortsCodesAreTheSystemsOwnAndHaveItsText) {
    const SystemCode all[] = {SystemCode::BadHandle, SystemCode::IoError, SystemCode::NotATerminal,
                              SystemCode::InvalidArgument};
    std::set<int> seen;
    for (const SystemCode which : all) {
        const int code = systemCode(which);
        EXPECT_GT(code, 0);
        seen.insert(code);
        const std::string text = systemErrorText(code);
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text.rfind("błąd ", 0), 0u) << "the system has a text for " << code;
    }
    EXPECT_EQ(seen.size(), std::size(all)) << "one code per situation";
#ifdef _WIN32
    EXPECT_EQ(systemCode(SystemCode::BadHandle), 6); // ERROR_INVALID_HANDLE
#else
    EXPECT_EQ(systemCode(SystemCode::BadHandle), 9); // EBADF
#endif
}

TEST(SerialConsole, AnOpenAttemptTellsAFreeDeviceFromAMissingOne) {
#ifdef _WIN32
    const std::string present = "NUL";     // \\.\NUL opens like a device
    const std::string missing = "COM250";  // no such port
    const int missingCode = ERROR_FILE_NOT_FOUND;
#else
    const std::string present = "/dev/null";
    const std::string missing = "/nonexistent/COM1";
    const int missingCode = 2; // ENOENT
#endif
    const DeviceProbeResult free = probeDevice(present);
    EXPECT_EQ(free.use, Use::Free);
    EXPECT_EQ(free.code, 0);
    const DeviceProbeResult gone = probeDevice(missing);
    EXPECT_EQ(gone.use, Use::Missing);
    EXPECT_EQ(gone.code, missingCode);
    EXPECT_EQ(probeDevice("").use, Use::Missing);
}

TEST(SerialConsole, ThisProcessRunsAndNoProcessNumberNoughtOrBelow) {
    EXPECT_TRUE(processRuns(ownProcess()));
    EXPECT_FALSE(processRuns(0));
    EXPECT_FALSE(processRuns(-1));
    EXPECT_FALSE(processRuns(std::int64_t(1) << 40));
}

TEST(SerialConsole, CtrlCIsCountedAndWakesTheWaitableInsteadOfEndingTheProgram) {
    CtrlC ctrlC;
    ConsoleInterrupts interrupts;
    ASSERT_TRUE(interrupts.watching());
    EXPECT_EQ(interrupts.count(), 0);
    EXPECT_EQ(interrupts.take(), 0);
    if (!ctrlC.press()) GTEST_SKIP() << "no console of its own to send Ctrl+C to";
    // Windows runs the handler on a thread of its own: wait for it a little.
    for (int i = 0; i < 200 && interrupts.count() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(interrupts.count(), 1);
#ifdef _WIN32
    EXPECT_EQ(::WaitForSingleObject(reinterpret_cast<HANDLE>(interrupts.waitable()), 0), WAIT_OBJECT_0);
#endif
    EXPECT_EQ(interrupts.take(), 1);
    EXPECT_EQ(interrupts.take(), 0) << "taken once";
#ifdef _WIN32
    EXPECT_EQ(::WaitForSingleObject(reinterpret_cast<HANDLE>(interrupts.waitable()), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "waiting again after take()";
#endif
    EXPECT_EQ(interrupts.count(), 1);
}

} // namespace

// What the serial port does after an error report of its open device, on a
// backend whose reading goes on by itself (POSIX) and on one whose reading
// stops at an error completion (Windows): every case by hand.
#include "link/PortErrors.h"

#include <gtest/gtest.h>

using zb40::PortErrorStep;
using zb40::portErrorStep;
using E = QSerialPort::SerialPortError;

namespace {

struct Case {
    const char *name;
    E error;
    int goneCode;
    PortErrorStep onPosix;   // reading goes on by itself
    PortErrorStep onWindows; // reading stops at an error
};

class PortErrorSteps : public ::testing::TestWithParam<Case> {};

TEST_P(PortErrorSteps, FollowTheDevicesAnswer) {
    const Case &c = GetParam();
    EXPECT_EQ(portErrorStep(c.error, c.goneCode, false), c.onPosix);
    EXPECT_EQ(portErrorStep(c.error, c.goneCode, true), c.onWindows);
}

constexpr int kThere = 0;
constexpr int kGone = 22; // a system's code for a device that went (ERROR_BAD_COMMAND, say)

INSTANTIATE_TEST_SUITE_P(
    Reports, PortErrorSteps,
    ::testing::Values(
        Case{"NoError", E::NoError, kThere, PortErrorStep::Nothing, PortErrorStep::Nothing},
        // A wait that ran out is no question of the line, whatever the device would say.
        Case{"TimeOut", E::TimeoutError, kGone, PortErrorStep::Nothing, PortErrorStep::Nothing},
        Case{"ReadErrorLineThere", E::ReadError, kThere, PortErrorStep::ClearError, PortErrorStep::RestartReading},
        Case{"ResourceErrorLineThere", E::ResourceError, kThere, PortErrorStep::ClearError,
             PortErrorStep::RestartReading},
        // A framing or parity error, a refused write: the line is there; on
        // Windows its reading starts again all the same.
        Case{"FramingErrorLineThere", E::UnknownError, kThere, PortErrorStep::Nothing, PortErrorStep::RestartReading},
        Case{"WriteErrorLineThere", E::WriteError, kThere, PortErrorStep::Nothing, PortErrorStep::RestartReading},
        Case{"PermissionErrorLineThere", E::PermissionError, kThere, PortErrorStep::Nothing,
             PortErrorStep::RestartReading},
        // Whatever it is called, a device that has gone is the lost line.
        Case{"ReadErrorGone", E::ReadError, kGone, PortErrorStep::LineLost, PortErrorStep::LineLost},
        Case{"ResourceErrorGone", E::ResourceError, kGone, PortErrorStep::LineLost, PortErrorStep::LineLost},
        Case{"PermissionErrorGone", E::PermissionError, kGone, PortErrorStep::LineLost, PortErrorStep::LineLost},
        Case{"UnknownErrorGone", E::UnknownError, kGone, PortErrorStep::LineLost, PortErrorStep::LineLost}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

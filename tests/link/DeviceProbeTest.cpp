// The system's side of "zb40ctl ports": one open attempt that never waits, and
// whether the process a lock file names still runs.
#include "platform/DeviceProbe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using zb40::platform::DeviceProbeResult;
using zb40::platform::probeDevice;
using zb40::platform::processRuns;
using Use = DeviceProbeResult::Use;

TEST(DeviceProbeTest, WhatAnOpenAttemptSaysAboutAPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    struct Case {
        const char *what;
        std::string device;
        Use use;
        int code;
    };
    // Only ENOENT counts as Missing. A path that runs through a file gives ENOTDIR and is Failed,
    // though nothing exists there either. EISDIR is what open() gives for a folder when write
    // access is asked for; a read-only open would succeed.
    const Case cases[] = {
        {"a device anyone may open", "/dev/null", Use::Free, 0},
        {"nothing there", folder + "/COM1", Use::Missing, ENOENT},
        {"under a file, not a folder", "/dev/null/COM1", Use::Failed, ENOTDIR},
        {"a folder", folder, Use::Failed, EISDIR},
    };
    for (const Case &c : cases) {
        const DeviceProbeResult result = probeDevice(c.device);
        EXPECT_EQ(result.use, c.use) << c.what;
        EXPECT_EQ(result.code, c.code) << c.what;
    }
}

TEST(DeviceProbeTest, AProcessRunsUntilItHasEnded) {
    EXPECT_TRUE(processRuns(QCoreApplication::applicationPid()));
    EXPECT_TRUE(processRuns(1)) << "init runs, whoever may signal it";
    EXPECT_FALSE(processRuns(0)) << "0 is no process (kill would mean the group)";
    EXPECT_FALSE(processRuns(-1)) << "-1 is no process (kill would mean every one)";
    // The low 32 bits of 2^40 are all zero, so a number cut to a 32-bit pid_t before its range is
    // checked would become 0, the caller's own group, and seem to run.
    EXPECT_FALSE(processRuns(std::int64_t(1) << 40)) << "beyond any process number";

    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    // Kept now because processId() returns 0 once the child has finished, and the last check would
    // then pass without testing this process.
    const qint64 pid = child.processId();
    EXPECT_TRUE(processRuns(pid));
    child.kill();
    // Waiting also reaps the child. Until then a killed process stays a zombie, whose number
    // kill() still finds.
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_FALSE(processRuns(pid));
}

} // namespace

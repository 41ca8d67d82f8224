// Two real program processes on a private X server: the second start is
// refused with a box that someone outside the program answers, the first runs
// on; after the first was killed with SIGKILL a new start is a first instance;
// a second start ends also when its start-up showed more boxes.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "ProcessStacks.h"
#include "XSession.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

using zb40test::processStacks;
using zb40test::XSession;

class ProgramInstances : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QStringList missing = XSession::missingTools({"Xvfb", "xdotool"}); !missing.isEmpty())
            GTEST_SKIP() << missing.join(", ").toStdString() << " not installed";
        ASSERT_TRUE(x.start());
        ASSERT_TRUE(folder.isValid());
        // The program runs from a folder of its own (its default.dan goes there).
        program = folder.filePath("zb40-programator");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZB40_PROGRAM_EXECUTABLE), program));
        ASSERT_TRUE(QDir(folder.path()).mkdir("runtime"));
        QFile::setPermissions(folder.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env = x.environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
    }

    void startProgram(QProcess &p) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setProgram(program);
        p.start();
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    std::optional<QString> xdotool(const QStringList &args) { return x.xdotool(args); }
    // Answers a box with Return, as the installer does.
    bool pressReturnIn(const QString &box) {
        return xdotool({"windowfocus", "--sync", box}) && xdotool({"key", "Return"});
    }
    std::optional<QString> waitForWindow(const QString &pattern, int timeoutMs = 15000) {
        return x.waitForWindow(pattern, timeoutMs);
    }

    // What a started program that shows no window did instead: ended (how,
    // with its output) or runs on (its threads, and whether the window came late).
    std::string whyNoWindow(QProcess &p, const QString &pattern) {
        const QString screen = QStringLiteral("; windows on the screen: ") + x.visibleWindowNames();
        if (p.waitForFinished(1000)) {
            const QString end = p.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed (signal %1)")
                                                                      : QStringLiteral("ended with exit code %1");
            return (end.arg(p.exitCode()) + screen + "; its output: " + QString::fromLocal8Bit(p.readAll()))
                .toStdString();
        }
        const QString stacks = processStacks(p.processId());
        QElapsedTimer late;
        late.start();
        const QString came = waitForWindow(pattern, 45000) ? QStringLiteral("its window came %1 ms later").arg(late.elapsed())
                                                           : QStringLiteral("no window in 45 s more either");
        return (came + screen + "; its output: " + QString::fromLocal8Bit(p.readAll()) + "; its threads:\n" + stacks)
            .toStdString();
    }

    XSession x;
    QTemporaryDir folder;
    QString program;
    QProcessEnvironment env;
};

TEST_F(ProgramInstances, SecondStartIsRefusedWhileTheFirstRunsAndAKilledFirstLeavesNoMarker) {
    QProcess first;
    startProgram(first);
    const auto firstWindow = waitForWindow("^KALDOR - Osterny");
    ASSERT_TRUE(firstWindow);

    QProcess second;
    startProgram(second);
    const auto box = waitForWindow("^Osterny programator");
    ASSERT_TRUE(box) << "the second start showed no box";
    EXPECT_EQ(xdotool({"getwindowname", *box}), QString::fromUtf8("Osterny programator modułów ZB40 v1.53"));
    // The box waits for its answer.
    EXPECT_FALSE(second.waitForFinished(700));
    ASSERT_TRUE(pressReturnIn(*box));
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second instance did not end after OK";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The first instance runs on with its window.
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "^KALDOR - Osterny"}));

    first.kill(); // SIGKILL: no clean-up of its own
    ASSERT_TRUE(first.waitForFinished(5000));
    // The X server has dropped the killed program's window.
    ASSERT_TRUE(x.waitForNoWindow("^KALDOR - Osterny")) << "the killed program's window stayed";

    QProcess third;
    startProgram(third);
    if (!waitForWindow("^KALDOR - Osterny"))
        FAIL() << "a start after the killed one opened no window in 15 s: " << whyNoWindow(third, "^KALDOR - Osterny");
    QThread::msleep(300);
    EXPECT_FALSE(xdotool({"search", "--onlyvisible", "--name", "^Osterny programator"}).value_or("").size() > 0)
        << "a start after the killed one was told it is already running";
    EXPECT_EQ(third.state(), QProcess::Running);
    third.terminate();
    third.waitForFinished(5000);
}

// A default.dan shorter than a record: the first start shows its notice before
// the window, and so does a second start after its own refusal box. The second
// start must end all the same, through its shutdown, which saves the default
// file whole.
class ProgramInstancesWithShortDefaultFile : public ProgramInstances, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramInstancesWithShortDefaultFile, SecondStartEndsAfterTheNoticeOfTheShortFile) {
    const int size = GetParam();
    const QString defaultFile = folder.filePath("default.dan");
    {
        QByteArray bytes(size, '\0');
        bytes.replace(0, std::min(size, 13), QByteArray("\x0c+48601000310").left(size));
        QFile f(defaultFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), size);
    }

    QProcess first;
    startProgram(first);
    const auto notice = waitForWindow("^Osterny programator");
    ASSERT_TRUE(notice) << "the first start showed no notice of the short file";
    ASSERT_TRUE(pressReturnIn(*notice));
    const auto firstWindow = waitForWindow("^KALDOR - Osterny");
    if (!firstWindow) FAIL() << "the first start opened no window: " << whyNoWindow(first, "^KALDOR - Osterny");
    ASSERT_TRUE(x.waitForNoWindow("^Osterny programator"));

    QProcess second;
    startProgram(second);
    const auto box = waitForWindow("^Osterny programator");
    ASSERT_TRUE(box) << "the second start showed no box";
    ASSERT_TRUE(pressReturnIn(*box));
    ASSERT_TRUE(second.waitForFinished(10000))
        << "the second instance did not end after OK; windows on the screen: "
        << x.visibleWindowNames().toStdString() << "; its threads:\n"
        << processStacks(second.processId()).toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Its shutdown saved the default file, now a whole record.
    EXPECT_EQ(QFileInfo(defaultFile).size(), 404);

    // The first instance runs on, and its window is the only one.
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(xdotool({"search", "--onlyvisible", "--name", "^KALDOR - Osterny"}), *firstWindow);
    first.terminate();
    first.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(DefaultFile, ProgramInstancesWithShortDefaultFile, ::testing::Values(100, 0),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("Empty") : "Short" + std::to_string(info.param);
                         });

} // namespace

// The whole program as an installer uses it: the built executable, copied into
// a fresh folder, runs on a private X server with a window manager and a
// simulated module as COM1. Everything is done from outside the process with
// pointer and keys: "Otwórz", "Odczytaj", a few edits, "Programuj", and the
// window closed by the window manager. Afterwards the module must hold exactly
// the frame the window's settings give, and "default.dan" beside the copy must
// hold the window's values.
//
// The positions of the controls are taken from a window built in this process:
// the layout is fixed, so the real program's window has the same geometry.
#include "app/TForm1.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/MaskedEdit.h"
#include "core/SettingsRecord.h"
#include "core/ParameterFrame.h"

#include "SimulatorProcess.h"
#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using zb40test::SimulatorProcess;
using zb40test::XSession;

// Waits until `done` holds, at most timeoutMs.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (done()) return true;
        QThread::msleep(100);
    }
    return done();
}

class WholeProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QStringList missing = XSession::missingTools({"Xvfb", "xdotool", "openbox", "wmctrl"});
            !missing.isEmpty())
            GTEST_SKIP() << missing.join(", ").toStdString() << " not installed";
        ASSERT_TRUE(folder.isValid() && layoutFolder.isValid());
        ASSERT_TRUE(x.start(/*withWindowManager=*/true));

        SimulatorProcess::Options o;
        o.setPortDir = false; // only the program's environment names the port folder
        simulator = std::make_unique<SimulatorProcess>(o);
        QString error;
        ASSERT_TRUE(simulator->start(&error)) << error.toStdString();

        program = folder.filePath("zb40-programator");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZB40_PROGRAM_EXECUTABLE), program));
        ASSERT_TRUE(QDir(folder.path()).mkdir("runtime"));
        QFile::setPermissions(folder.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(QDir(folder.path()).mkdir("home"));

        layout = std::make_unique<zb40::TForm1>(layoutFolder.path());
    }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    void startProgram()
    {
        QProcessEnvironment env = x.environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
        env.insert("HOME", folder.filePath("home"));
        env.insert("ZB40_PORT_DIR", simulator->portDir());
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.start();
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // A click in the middle of the control `w` of the real program's window.
    void click(const QWidget *w)
    {
        const QPoint p = w->mapTo(layout.get(), w->rect().center());
        ASSERT_TRUE(x.xdotool({"mousemove", "--window", window, QString::number(p.x()), QString::number(p.y()),
                               "click", "1"}))
            << w->objectName().toStdString();
        QThread::msleep(150);
    }

    void type(const QString &keys) { ASSERT_TRUE(x.xdotool({"type", "--delay", "30", keys})); }
    void key(const QString &k) { ASSERT_TRUE(x.xdotool({"key", k})); }

    int readRequests() const { return simulator->receivedBytes().count("#*OD#\n"); }

    QTemporaryDir folder;
    QTemporaryDir layoutFolder;
    XSession x;
    std::unique_ptr<SimulatorProcess> simulator;
    std::unique_ptr<zb40::TForm1> layout;
    QString program;
    QProcess process;
    QString window;
};

TEST_F(WholeProgram, OpenReadEditProgramAndCloseFromTheWindowManager)
{
    const QByteArray moduleFrame = simulator->heldFrame();
    ASSERT_EQ(moduleFrame.size(), 261);

    startProgram();
    const auto id = x.waitForWindow("^KALDOR - Osterny");
    ASSERT_TRUE(id) << "the program's window did not appear";
    window = *id;
    ASSERT_TRUE(x.xdotool({"windowactivate", "--sync", window}));
    QThread::msleep(300);

    click(layout->ButtonInit); // "Otwórz"
    click(layout->Button34);   // "Odczytaj": one read request, about 1.5 s
    ASSERT_TRUE(waitUntil([&] { return readRequests() == 1; }, 5000)) << "no read request reached the module";
    QThread::msleep(2500);

    // The installer's edits: the customer's number, an event for the customer,
    // and the ERA network (which fills in its SMS-centre number).
    click(layout->MaskEditKlient);
    key("Home");
    type("600700800");
    click(layout->a1);
    click(layout->RadioERA);

    click(layout->Button1); // "Programuj": read, write 254 characters, read back
    ASSERT_TRUE(waitUntil([&] { return simulator->heldFrame() != moduleFrame; }, 15000))
        << "the module was not written";
    ASSERT_TRUE(waitUntil([&] { return readRequests() == 3; }, 10000)) << "no read-back after the write";
    QThread::msleep(1500);

    // Closed the way a desktop closes it: through the window manager.
    ASSERT_TRUE(x.run("wmctrl", {"-c", "KALDOR - Osterny"}));
    ASSERT_TRUE(process.waitForFinished(10000)) << "the program did not end after the window was closed";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);

    // What the window held: the module's settings as read, with the edits.
    const zb40::FrameReading read = zb40::decodeFrame(moduleFrame.toStdString());
    zb40::ModuleSettings expected = read.settings;
    expected.MaskEditKlient = "+48600700800";
    expected.a1 = !read.settings.a1;
    expected.RadioPLUS = expected.RadioIDEA = false;
    expected.RadioERA = true;
    expected.MaskEdit1 = "+48602951111";

    EXPECT_EQ(simulator->heldFrame().toStdString(), zb40::encodeFrame(moduleFrame.toStdString(), expected));

    QFile defaults(folder.filePath("default.dan"));
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly)) << "no default.dan beside the program";
    const QByteArray record = defaults.readAll();
    ASSERT_EQ(record.size(), 404);
    const zb40::RecordReading saved =
        zb40::decodeRecord(reinterpret_cast<const std::uint8_t *>(record.constData()), record.size());
    EXPECT_TRUE(saved.settings == expected);
    EXPECT_EQ(saved.settings.MaskEditKlient, "+48600700800");
    EXPECT_TRUE(saved.settings.RadioERA);
}

} // namespace

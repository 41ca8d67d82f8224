#pragma once
// zb40ctl as a user runs it: the real executable in a process of its own, with
// a private settings and data folder (XDG_CONFIG_HOME, XDG_DATA_HOME, HOME),
// and settings records laid out byte by byte.
#include "SimulatorProcess.h"
#include "TestPrograms.h"

#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

// A settings record laid out by the file format's table of offsets.
class Record {
public:
    Record() : bytes_(404, '\0') {}
    Record &text(int offset, const QByteArray &cp1250) {
        bytes_[offset] = char(cp1250.size());
        bytes_.replace(offset + 1, cp1250.size(), cp1250);
        return *this;
    }
    Record &index(int offset, qint32 value) {
        for (int i = 0; i < 4; ++i) bytes_[offset + i] = char((quint32(value) >> (8 * i)) & 0xFF);
        return *this;
    }
    Record &flag(int offset, bool on) {
        bytes_[offset] = on ? '\1' : '\0';
        return *this;
    }
    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// The template of a customer's modules.
inline Record templateRecord() {
    Record r;
    r.text(0, "+48601000310").text(32, "+48602000000").text(53, "+48         ").text(74, "+48000484812");
    r.text(95, "+48604000000").text(116, "+48605000000").text(137, "+48606000000");
    r.index(160, 1).index(164, 0).text(168, "T1").index(176, 24).index(180, 3);
    r.index(184, 3).index(188, 0).index(192, 14).index(196, 59).index(200, 2).index(204, 0);
    r.index(208, 29).index(212, 1).index(216, 19).index(220, 9);
    const char *opening[] = {"NB", "AZ", "A1", "A2", "A3", "A4", "A5", "\xBF" "6", "A7", "A8", "OB"};
    for (int i = 0; i < 11; ++i) r.text(224 + 5 * i, opening[i]);
    const char *closing[] = {"PZ", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "CB"};
    for (int i = 0; i < 10; ++i) r.text(279 + 5 * i, closing[i]);
    for (int b = 1; b <= 11; ++b) r.flag(328 + b, b != 1); // b1 … b11
    r.flag(340 + 2, true);                                 // a3
    for (int c = 2; c <= 11; ++c) r.flag(349 + c, true);   // c2 … c11
    r.flag(370, true);                                     // d11
    r.flag(372, true).flag(373, true);                     // Pk1 "Rozw.", Pk2 "Zw."
    r.flag(377, true);                                     // ERA
    r.text(378, "+48602951111");
    r.flag(400, true); // "bez potw."
    return r;
}

struct Outcome {
    int exit = -1;
    QString out;
    QString err;
};

// zb40ctl's output as the tests compare it: on Windows its lines end in CR LF,
// as a console program's do there; the tests' texts end them in LF.
inline QByteArray consoleLines(QByteArray bytes) {
#ifdef _WIN32
    bytes.replace("\r\n", "\n");
#endif
    return bytes;
}

// The superuser reads and writes any file, whatever its permissions say.
inline bool runningAsSuperuser() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Readable by a process that runs as another user (see unreadableFile).
        QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7755));
        ASSERT_TRUE(QDir(folder.path()).mkpath("config"));
        ASSERT_TRUE(QDir(folder.path()).mkpath("home"));
        mapPath = folder.path() + "/config/zb40-programator/porty.txt";
    }

    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = folder.path() + '/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // zb40ctl's text with the paths of the test's folder spelled as the tests
    // spell them: on Windows zb40ctl shows them with "\", the tests with "/".
    QString withTestPaths(QString text) const {
#ifdef _WIN32
        const QString native = QDir::toNativeSeparators(folder.path());
        for (qsizetype at = text.indexOf(native); at >= 0; at = text.indexOf(native, at)) {
            qsizetype end = at + native.size();
            while (end < text.size() && !text[end].isSpace() && !QStringLiteral(":,)\u201d").contains(text[end])) ++end;
            for (qsizetype i = at; i < end; ++i)
                if (text[i] == QLatin1Char('\\')) text[i] = QLatin1Char('/');
            at = end;
        }
#endif
        return text;
    }

    void writeMap(const QByteArray &text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(mapPath).path()));
        write("config/zb40-programator/porty.txt", text);
    }

    // zb40ctl's surroundings: the private settings folder, no ZB40_PORT_DIR
    // unless given, and nothing else of the test's own.
    QProcessEnvironment environment(const QString &portDir = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", folder.path() + "/config");
        env.insert("XDG_DATA_HOME", folder.path() + "/data");
        env.insert("HOME", folder.path() + "/home");
        env.remove("XDG_RUNTIME_DIR");
        env.remove("ZB40_PORT_DIR");
        if (!portDir.isEmpty()) env.insert("ZB40_PORT_DIR", portDir);
        return env;
    }

    Outcome run(const QStringList &arguments, const QString &portDir = {}, bool asAnotherUser = false) {
        return runGiving(arguments, std::nullopt, portDir, asAnotherUser);
    }

    // zb40ctl with `input` on its standard input.
    Outcome runWithInput(const QStringList &arguments, const QByteArray &input) { return runGiving(arguments, input); }

    Outcome runGiving(const QStringList &arguments, const std::optional<QByteArray> &input, const QString &portDir = {},
                      bool asAnotherUser = false) {
        QProcess process;
        process.setProcessEnvironment(environment(portDir));
        if (asAnotherUser) {
#ifdef _WIN32
            ADD_FAILURE() << "another user's zb40ctl: POSIX only";
            return {};
#else
            process.setChildProcessModifier([] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
            });
#endif
        }
        zb40test::startTestProgram(process, QStringLiteral(ZB40CTL_EXECUTABLE), arguments);
        if (input) {
            if (!process.waitForStarted(30000)) {
                ADD_FAILURE() << "zb40ctl did not start";
                return {};
            }
            process.write(*input);
            process.closeWriteChannel();
        }
        Outcome o;
        if (!process.waitForFinished(60000)) { // a silent module is given up after about 21 s
            ADD_FAILURE() << "zb40ctl did not end";
            return o;
        }
        o.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        o.out = withTestPaths(QString::fromUtf8(consoleLines(process.readAllStandardOutput())));
        o.err = withTestPaths(QString::fromUtf8(consoleLines(process.readAllStandardError())));
        return o;
    }

    // The module on COM1 of the simulator's folder, which only zb40ctl's own
    // surroundings point at.
    static zb40test::SimulatorProcess::Options simulatorOptions(const QStringList &arguments = {},
                                                                const QByteArray &frame = {}) {
        zb40test::SimulatorProcess::Options options;
        options.arguments = arguments;
        options.frame = frame;
        options.setPortDir = false;
        return options;
    }

    // Where zb40ctl keeps its backups in these surroundings.
    QString backupFolder() const { return folder.path() + "/data/zb40-programator/kopie"; }

    QTemporaryDir folder;
    QString mapPath;
};

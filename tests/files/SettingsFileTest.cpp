// Settings files on disk: load and save through the file system, files of
// every length, and failures that must leave the old file as it was.
#include "files/SettingsFile.h"
#include "files/SettingsLocations.h"

#include "UnwritablePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include "FileBytes.h"
#include "UserFolders.h"
#include "SettingsSamples.h"

namespace zb40 {
namespace {

using zb40test::readAll;
using zb40test::recordBytes;
using zb40test::unusualSettings;
using zb40test::writeAll;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(SettingsFileTest, SavedSettingsLoadBackAndTheNewFileIsExactlyOneRecord) {
    const ModuleSettings saved = unusualSettings();
    const QString file = path("ustawienia.dan");
    saveSettingsFile(file, saved);

    EXPECT_EQ(readAll(file), recordBytes(saved));
    EXPECT_EQ(entries(), QStringList{"ustawienia.dan"}); // no temporary file left behind

    const RecordReading loaded = loadSettingsFile(file);
    EXPECT_TRUE(loaded.complete);
    EXPECT_TRUE(loaded.settings == saved);
}

TEST_F(SettingsFileTest, SaveReplacesOnlyTheRecordAndKeepsTheBytesAfterIt) {
    struct Case {
        const char *name;
        int existingSize; // -1: no file yet
        int sizeAfter;
    };
    const Case cases[] = {{"new", -1, 404}, {"empty", 0, 404}, {"older", 100, 404}, {"exact", 404, 404},
                          {"longer", 1000, 1000}};
    const ModuleSettings s = unusualSettings();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + ".dan");
        QByteArray old;
        for (int i = 0; i < c.existingSize; ++i) old.append(char('a' + i % 26));
        if (c.existingSize >= 0) writeAll(file, old);

        saveSettingsFile(file, s);

        const QByteArray now = readAll(file);
        ASSERT_EQ(now.size(), c.sizeAfter);
        EXPECT_EQ(now.left(404), recordBytes(s));
        EXPECT_EQ(now.mid(404), old.mid(404));
        // The record is what a load sees; the tail changes nothing.
        EXPECT_TRUE(loadSettingsFile(file).settings == s);
    }
}

TEST_F(SettingsFileTest, SaveKeepsTheFilePermissions) {
    const QString file = path("shared.dan");
    writeAll(file, QByteArray(404, '\0'));
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, permissions));
    const auto before = QFile::permissions(file); // with the user's own bits
    saveSettingsFile(file, unusualSettings());
    EXPECT_EQ(QFile::permissions(file), before);
    EXPECT_FALSE(QFile::permissions(file) & QFileDevice::ReadOther);
}

TEST_F(SettingsFileTest, FileShorterThanTheRecordLoadsWhatItHoldsAsIncomplete) {
    const ModuleSettings s = unusualSettings();
    const QByteArray full = recordBytes(s);

    const QString empty = path("empty.dan");
    writeAll(empty, {});
    const RecordReading none = loadSettingsFile(empty);
    EXPECT_FALSE(none.complete);
    EXPECT_EQ(none.settings.MaskEdit2, "");
    EXPECT_EQ(none.settings.RodzTest, 0);
    EXPECT_FALSE(none.settings.b1);

    // Ends just before MaskEdit1: everything before it is the file's.
    const QString upTo378 = path("v1.dan");
    writeAll(upTo378, full.left(378));
    const RecordReading part = loadSettingsFile(upTo378);
    EXPECT_FALSE(part.complete);
    ModuleSettings expected = s;
    expected.MaskEdit1 = "";
    expected.CheckBox2 = false;
    expected.CheckBox3 = false;
    EXPECT_TRUE(part.settings == expected);

    // One byte short: the CheckBox3 byte is there, but the file is still old.
    const QString upTo403 = path("v2.dan");
    writeAll(upTo403, full.left(403));
    const RecordReading almost = loadSettingsFile(upTo403);
    EXPECT_FALSE(almost.complete);
    EXPECT_TRUE(almost.settings.CheckBox2);
    EXPECT_FALSE(almost.settings.CheckBox3);
}

TEST_F(SettingsFileTest, FileThatCannotBeOpenedIsALoadErrorWithTheSystemsReason) {
    for (const QString &name : {QStringLiteral("missing.dan"), QStringLiteral("folder.dan"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        if (name == "folder.dan") ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        const QString file = name.isEmpty() ? QString() : path(name);
        try {
            loadSettingsFile(file);
            ADD_FAILURE() << "loaded";
        } catch (const SettingsFileError &e) {
            EXPECT_EQ(e.operation(), SettingsFileError::Operation::Load);
            EXPECT_EQ(e.path(), file);
            EXPECT_FALSE(e.reason().isEmpty());
            EXPECT_EQ(e.message(), QString::fromUtf8("Nie można odczytać pliku ") + file + ": " + e.reason());
        }
    }
}

TEST_F(SettingsFileTest, ReadOnlyFileLoads) {
    const QString file = path("archive.dan");
    writeAll(file, recordBytes(unusualSettings()));
    UnwritablePath readOnly(file);
    if (!readOnly.ok()) GTEST_SKIP() << "cannot make a file unwritable here";
    const RecordReading loaded = loadSettingsFile(file);
    EXPECT_TRUE(loaded.complete);
    EXPECT_TRUE(loaded.settings == unusualSettings());
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFileAsItWas) {
    const QByteArray old = QByteArray(404, '\x07') + "tail";

    {
        SCOPED_TRACE("read-only file");
        const QString file = path("locked.dan");
        writeAll(file, old);
        UnwritablePath readOnly(file);
        if (!readOnly.ok()) GTEST_SKIP() << "cannot make a file unwritable here";
        EXPECT_THROW(saveSettingsFile(file, unusualSettings()), SettingsFileError);
        EXPECT_EQ(readAll(file), old);
    }
    {
        SCOPED_TRACE("new file in a folder not writable");
        ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
        const QString folder = path("ro");
        writeAll(folder + "/kept.dan", old);
        UnwritablePath readOnly(folder);
        if (!readOnly.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
        EXPECT_THROW(saveSettingsFile(folder + "/new.dan", unusualSettings()), SettingsFileError);
        EXPECT_EQ(readAll(folder + "/kept.dan"), old);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.dan"});
    }
    {
        SCOPED_TRACE("missing folder");
        const QString file = path("nowhere/new.dan");
        try {
            saveSettingsFile(file, unusualSettings());
            ADD_FAILURE() << "saved";
        } catch (const SettingsFileError &e) {
            EXPECT_EQ(e.operation(), SettingsFileError::Operation::Save);
            EXPECT_FALSE(e.reason().isEmpty());
            EXPECT_EQ(e.message(), QString::fromUtf8("Nie można zapisać pliku ") + file + ": " + e.reason());
        }
        EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
    }
}

TEST_F(SettingsFileTest, DefaultFileAndDialogsStayBesideAWritableProgramAndMoveOutOfAnInstalledOne) {
    QCoreApplication::setApplicationName("zb40-files-test");
    const UserFolders user(path("user"));

    ASSERT_TRUE(QDir(dir.path()).mkdir("bin"));
    const QString program = path("bin");
    EXPECT_EQ(defaultSettingsFolder(program), program);
    EXPECT_EQ(settingsDialogFolder(program), program);
    {
        UnwritablePath installed(program);
        if (installed.ok()) {
            EXPECT_FALSE(folderIsWritable(program));
            const QString config = defaultSettingsFolder(program);
            EXPECT_EQ(config, user.config("zb40-files-test"));
            EXPECT_TRUE(QFileInfo(config).isDir()); // created
            EXPECT_EQ(settingsDialogFolder(program), user.documents());
        } else {
            ADD_FAILURE() << "cannot make a folder unwritable here";
        }
    }
    EXPECT_FALSE(folderIsWritable(path("missing")));
}

// Writable means a file can be created there; finding out leaves nothing
// behind. A portable copy keeps default.dan, porty.txt and the history beside
// itself; a copy in a read-only folder (a write-protected stick) and an
// installed one keep them in the user's folders.
TEST_F(SettingsFileTest, APortableCopyKeepsItsFilesBesideItselfAndAReadOnlyOneInTheUsersFolders) {
    QCoreApplication::setApplicationName("zb40-files-test");
    const UserFolders user(path("user"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("stick/ZB40"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("Program Files/ZB40"));
    const QString stick = path("stick/ZB40");
    const QString installed = path("Program Files/ZB40");
    const QStringList install{path("Program Files")};
    const QString userHistory = user.data("zb40-files-test") + "/kopie";

    EXPECT_TRUE(folderIsWritable(stick));
    EXPECT_EQ(QDir(stick).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    EXPECT_EQ(portableFilesFolder(stick, install, InstallMatch::Within), stick);
    EXPECT_EQ(historyFolder(stick, install, InstallMatch::Within), stick + "/kopie");
    EXPECT_EQ(portableFilesFolder(installed, install, InstallMatch::Within), "");
    EXPECT_EQ(historyFolder(installed, install, InstallMatch::Within), userHistory);

    UnwritablePath writeProtected(stick);
    if (!writeProtected.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
    EXPECT_FALSE(folderIsWritable(stick));
    EXPECT_EQ(portableFilesFolder(stick, install, InstallMatch::Within), "");
    EXPECT_EQ(historyFolder(stick, install, InstallMatch::Within), userHistory);
    EXPECT_EQ(defaultSettingsFolder(stick, install, InstallMatch::Within), user.config("zb40-files-test"));
}

TEST_F(SettingsFileTest, ProgramInTheInstallFolderIsInstalledEvenWhereItsUserMayWriteThere) {
    QCoreApplication::setApplicationName("zb40-files-test");
    const UserFolders user(path("user"));
    const QString config = user.config("zb40-files-test");

    // The folders an installation puts the program in, as this build was configured.
    EXPECT_EQ(installedProgramFolders(), (QStringList{ZB40_TEST_INSTALL_BINDIR, "/usr/bin"}));

    // An install folder that this user can write, as the superuser can write /usr/bin.
    ASSERT_TRUE(QDir(dir.path()).mkpath("prefix/bin/tools"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("portable"));
    ASSERT_TRUE(QFile::link(path("prefix/bin"), path("bin-link")));
    const QString bin = path("prefix/bin");
    const QStringList install{"/nonexistent/zb40/bin", bin};
    ASSERT_TRUE(folderIsWritable(bin));
    struct Case {
        QString programFolder;
        bool installed;
    };
    const Case cases[] = {
        {bin, true},
        {path("prefix/bin/"), true},
        {path("prefix/bin/tools/.."), true},
        {path("bin-link"), true},         // the install folder reached through a link
        {path("prefix/bin/tools"), false}, // a folder inside it is not it
        {path("portable"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programFolder.toStdString());
        EXPECT_EQ(isInstalledProgramFolder(c.programFolder, install), c.installed);
        EXPECT_EQ(defaultSettingsFolder(c.programFolder, install), c.installed ? config : c.programFolder);
        EXPECT_EQ(settingsDialogFolder(c.programFolder, install), c.installed ? user.documents() : c.programFolder);
    }

    // This build's own install folder, which nothing here writes into.
    const QString installFolder = ZB40_TEST_INSTALL_BINDIR;
    if (!QFileInfo(installFolder).isDir()) GTEST_SKIP() << installFolder.toStdString() << " does not exist here";
    EXPECT_EQ(defaultSettingsFolder(installFolder), config);
    EXPECT_EQ(settingsDialogFolder(installFolder), user.documents());
}

// Windows' install folders are the Program Files folders the system names
// (one named twice taken once, in any case of letters), then the build's own
// prefix.
TEST(WindowsInstallFolders, AreTheSystemsProgramFilesFoldersAndTheCompiledInPrefix) {
    struct Case {
        QStringList programFiles;
        const char *compiledIn;
        QStringList expected;
    };
    const Case cases[] = {
        {{"C:\\Program Files", "C:\\Program Files", "C:\\Program Files (x86)"},
         "C:/Program Files/zb40programator/bin",
         {"C:\\Program Files", "C:\\Program Files (x86)", "C:/Program Files/zb40programator/bin"}},
        {{"D:\\Program Files", "d:\\program files", "D:\\Program Files (x86)"},
         "",
         {"D:\\Program Files", "D:\\Program Files (x86)"}},
        {{}, "D:/zb40/bin", {"D:/zb40/bin"}},
        {{"", "C:\\Program Files (x86)"}, "", {"C:\\Program Files (x86)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programFiles.join('|').toStdString());
        EXPECT_EQ(windowsInstallFolders(c.programFiles, c.compiledIn), c.expected);
    }
}

// Installed or portable, with Program Files where the system says it is, on
// another drive than C: too: a copy under it is installed, one on C:\Program
// Files then is not (a folder that merely looks so); a portable copy keeps
// its history and port map beside itself.
TEST(WindowsInstallFolders, ProgramFilesOnAnotherDriveDecidesWhatIsInstalled) {
    const QStringList install = windowsInstallFolders({"D:\\Program Files", "D:\\Program Files (x86)"}, "");
    struct Case {
        const char *programFolder;
        bool installed;
    };
    const Case cases[] = {
        {"D:\\Program Files\\ZB40", true},
        {"d:/program files (x86)/ZB40/bin", true},
        {"C:\\Program Files\\ZB40", false},
        {"C:\\Program Files (x86)\\ZB40", false},
        {"E:\\ZB40", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programFolder);
        EXPECT_EQ(isInstalledProgramFolder(QString::fromUtf8(c.programFolder), install, InstallMatch::Within),
                  c.installed);
    }
}

// On Windows a program anywhere under an install folder is installed; the
// comparison ignores the case of letters and takes "\\" and "/" alike, but a
// folder whose name merely begins like the install folder is not under it.
TEST(WindowsInstallFolders, AProgramUnderAnInstallFolderIsInstalled) {
    const QStringList install{"C:\\Program Files", "", "C:/Program Files (x86)/"};
    struct Case {
        const char *programFolder;
        bool installed;
    };
    const Case cases[] = {
        {"C:\\Program Files\\ZB40", true},
        {"C:\\Program Files", true},
        {"c:/program files/zb40/bin", true},
        {"C:\\PROGRAM FILES\\Osterny programator\\", true},
        {"C:\\Program Files (x86)\\ZB40", true},
        {"C:\\Program Files (x86)", true},
        {"C:\\Program Files2\\ZB40", false},
        {"C:\\Program Files\\..\\Users\\Jan\\ZB40", false},
        {"D:\\narzędzia\\ZB40", false},
        {"E:\\Program Files\\ZB40", false},
        {"\\\\serwer\\Program Files\\ZB40", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programFolder);
        EXPECT_EQ(isInstalledProgramFolder(QString::fromUtf8(c.programFolder), install, InstallMatch::Within), c.installed);
    }
    // The POSIX rule takes the install folder itself only.
    EXPECT_FALSE(isInstalledProgramFolder("C:\\Program Files\\ZB40", install, InstallMatch::Exactly));
}

// The same on a real disk: under Windows' rule a program inside the install
// folder keeps its files in the user's folders; under POSIX's it is portable.
TEST_F(SettingsFileTest, UnderWindowsRuleAProgramInsideTheInstallFolderIsInstalled) {
    QCoreApplication::setApplicationName("zb40-files-test");
    const UserFolders user(path("user"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("Program Files/ZB40 Programator"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("pendrive"));
    const QStringList install{path("Program Files")};
    const QString program = path("Program Files/ZB40 Programator");

    EXPECT_EQ(defaultSettingsFolder(program, install, InstallMatch::Within), user.config("zb40-files-test"));
    EXPECT_EQ(settingsDialogFolder(program, install, InstallMatch::Within), user.documents());
    EXPECT_EQ(defaultSettingsFolder(program, install, InstallMatch::Exactly), program);
    EXPECT_EQ(defaultSettingsFolder(path("pendrive"), install, InstallMatch::Within), path("pendrive"));
    EXPECT_EQ(settingsDialogFolder(path("pendrive"), install, InstallMatch::Within), path("pendrive"));
}

} // namespace
} // namespace zb40

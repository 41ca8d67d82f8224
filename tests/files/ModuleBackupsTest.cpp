// Backups of a module's memory: named by date, time and port, the frame as it
// was read and its settings as a settings file, the newest 200 kept.
#include "files/ModuleBackups.h"

#include "CanonicalFrame.h"
#include "FileBytes.h"
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace zb40;

const QByteArray kFrame = QByteArray::fromStdString(testing_support::canonicalFrame());
const QDateTime kWhen(QDate(2026, 12, 16), QTime(10, 15, 2));

QByteArray bytesOf(const QString &path) { return zb40test::readAll(path); }

void touch(const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(ModuleBackupsTest, ABackupHoldsTheFrameAndItsSettingsNamedByTimeAndPort) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/dane/kopie"; // made when missing
    const ModuleBackup first = saveModuleBackup(folder, kFrame, "COM3", kWhen);
    EXPECT_EQ(first.framePath, folder + "/2026-12-16_101502_COM3.frame");
    EXPECT_EQ(first.settingsPath, folder + "/2026-12-16_101502_COM3.dan");
    EXPECT_EQ(bytesOf(first.framePath), kFrame);
    const QByteArray dan = bytesOf(first.settingsPath);
    ASSERT_EQ(dan.size(), 404);
    EXPECT_EQ(dan.mid(0, 13), QByteArray("\x0c+48601000310"));   // MaskEdit2 from 159-167
    EXPECT_EQ(dan.mid(378, 13), QByteArray("\x0c+48601000310")); // MaskEdit1 from 251-259
    EXPECT_EQ(dan.mid(375, 3), QByteArray("\0\1\0", 3));         // PLUS, IDEA, ERA: the frame's IDEA

    // A second one in the same second does not replace the first.
    const ModuleBackup second = saveModuleBackup(folder, kFrame, "COM3", kWhen);
    EXPECT_EQ(second.framePath, folder + "/2026-12-16_101502-2_COM3.frame");
    EXPECT_EQ(bytesOf(first.framePath), kFrame);

    // A frame that does not decode is kept as it came, without settings.
    QByteArray damaged = kFrame;
    damaged.replace(9, 2, "G1");
    const ModuleBackup raw = saveModuleBackup(folder, damaged, "COM4", kWhen);
    EXPECT_EQ(bytesOf(raw.framePath), damaged);
    EXPECT_EQ(raw.settingsPath, "");
    EXPECT_FALSE(QFile::exists(folder + "/2026-12-16_101502_COM4.dan"));
    EXPECT_EQ(moduleBackupStems(folder),
              (QStringList{"2026-12-16_101502_COM3", "2026-12-16_101502_COM4", "2026-12-16_101502-2_COM3"}));
}

TEST(ModuleBackupsTest, ABackupOnAFullDiskFailsAndLeavesNoFile) {
    QTemporaryDir dir;
    FullDisk full(100); // room for less than the frame
    platform::DiskWritesOverride onFullDisk(full);
    try {
        saveModuleBackup(dir.path(), kFrame, "COM3", kWhen);
        ADD_FAILURE() << "a backup that did not reach the disk was reported as made";
    } catch (const BackupError &e) {
        EXPECT_TRUE(e.message().contains(dir.path() + "/2026-12-16_101502_COM3.frame")) << e.message().toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

TEST(ModuleBackupsTest, TheFolderKeepsTheNewest200AndNothingElseIsTouched) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    touch(folder + "/notatki.txt");
    touch(folder + "/2020-01-01_000000_COM1.txt");
    // Two backups a second, from 10:00:00 on: the second of each pair is "-2".
    const QDateTime start(QDate(2026, 12, 16), QTime(10, 0, 0));
    for (int i = 0; i < 203; ++i) saveModuleBackup(folder, kFrame, "COM1", start.addSecs(i / 2));

    const QStringList kept = moduleBackupStems(folder);
    ASSERT_EQ(kept.size(), 200);
    // Gone: 10:00:00, 10:00:00-2 and 10:00:01, frame and settings alike.
    EXPECT_EQ(kept.front(), "2026-12-16_100001-2_COM1");
    EXPECT_EQ(kept.back(), "2026-12-16_100141_COM1");
    for (const char *gone : {"2026-12-16_100000_COM1", "2026-12-16_100000-2_COM1", "2026-12-16_100001_COM1"}) {
        EXPECT_FALSE(QFile::exists(folder + '/' + gone + ".frame")) << gone;
        EXPECT_FALSE(QFile::exists(folder + '/' + gone + ".dan")) << gone;
    }
    EXPECT_EQ(QDir(folder).entryList({"*.frame"}, QDir::Files).size(), 200);
    EXPECT_EQ(QDir(folder).entryList({"*.dan"}, QDir::Files).size(), 200);
    EXPECT_TRUE(QFile::exists(folder + "/notatki.txt"));
    EXPECT_TRUE(QFile::exists(folder + "/2020-01-01_000000_COM1.txt"));
}

TEST(ModuleBackupsTest, AFolderThatCannotBeMadeIsABackupError) {
    QTemporaryDir dir;
    touch(dir.path() + "/plik");
    try {
        saveModuleBackup(dir.path() + "/plik/kopie", kFrame, "COM1", kWhen);
        ADD_FAILURE() << "no error";
    } catch (const BackupError &e) {
        EXPECT_TRUE(e.message().startsWith("Nie można zapisać pliku historii programowania " + dir.path() + "/plik/kopie: "))
            << e.message().toStdString();
    }
}

} // namespace

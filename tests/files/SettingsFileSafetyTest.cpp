// Saves and loads against what an installer's machine may hold: a full disk,
// something other than a regular file under a settings file's name, a huge
// sparse file, and a folder that takes no new file beside a writable one.
#include "platform/DiskWrites.h"
#include "files/RegularFile.h"
#include "files/SettingsFile.h"
#include "files/WholeFile.h"

#include "FailingReads.h"
#include "FifoWatchdog.h"
#include "FileBytes.h"
#include "FullDisk.h"
#include "SettingsSamples.h"
#include "SmallTmpfs.h"
#include "UnwritablePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace zb40 {
namespace {

using zb40test::readAll;
using zb40test::recordBytes;
using zb40test::unusualSettings;
using zb40test::writeAll;

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

std::string saveMessage(const QString &file, const QString &reason) {
    return (QString::fromUtf8("Nie można zapisać pliku ") + file + ": " + reason).toStdString();
}

// Old content that no record looks like.
QByteArray oldContent(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes.append(char('a' + i % 26));
    return bytes;
}

struct stat stateOf(const QString &path) {
    struct stat state {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &state), 0) << path.toStdString();
    return state;
}

QStringList entriesOf(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Saves `settings` to `file`; the message of the error, or nothing after a save.
std::optional<std::string> trySave(const QString &file, const ModuleSettings &settings) {
    try {
        saveSettingsFile(file, settings);
        return std::nullopt;
    } catch (const SettingsFileError &e) {
        EXPECT_EQ(e.operation(), SettingsFileError::Operation::Save);
        return e.message().toStdString();
    }
}

// Files of every length a save meets; on a full disk only one that already
// holds the whole record has room for a new one, over the bytes it has.
struct LengthCase {
    const char *name;
    int length; // -1: no file yet
    bool fitsOnFullDisk;
};
const LengthCase kLengths[] = {
    {"new", -1, false},
    {"empty", 0, false},
    {"older", 100, false},
    {"exact", 404, true},
    {"with bytes after the record", 1204, true},
};

QString fileFor(const QString &folder, const LengthCase &c) {
    return folder + "/" + QString::fromLatin1(c.name).replace(' ', '-') + ".dan";
}

void makeFiles(const QString &folder) {
    for (const LengthCase &c : kLengths)
        if (c.length >= 0) writeAll(fileFor(folder, c), oldContent(c.length));
}

// Saves over every file of makeFiles(): a save that reports success left the
// record and every byte after it, one that fails left the old file (or none)
// and said why, and no stray file is left in the folder.
void expectSavesOnFullDisk(const QString &folder, const std::function<bool(const LengthCase &)> &saves,
                           const QString &reason) {
    const QStringList before = entriesOf(folder);
    const ModuleSettings s = unusualSettings();
    for (const LengthCase &c : kLengths) {
        SCOPED_TRACE(c.name);
        const QString file = fileFor(folder, c);
        const QByteArray old = oldContent(std::max(c.length, 0));
        const std::optional<std::string> failure = trySave(file, s);
        if (saves(c)) {
            EXPECT_FALSE(failure) << failure.value_or("");
            EXPECT_EQ(readAll(file), recordBytes(s) + old.mid(404));
        } else {
            EXPECT_EQ(failure.value_or("saved"), saveMessage(file, reason));
            EXPECT_EQ(QFileInfo::exists(file), c.length >= 0);
            EXPECT_EQ(readAll(file), old.left(c.length));
        }
    }
    QStringList after = entriesOf(folder);
    if (!before.contains("new.dan")) after.removeAll("new.dan");
    EXPECT_EQ(after, before);
}

class SettingsFileSafetyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(SettingsFileSafetyTest, OnAFullDiskOnlyAFileWithRoomForTheRecordIsSavedAndNoOtherChanges) {
    makeFiles(dir.path());
    FullDisk full(0);
    platform::DiskWritesOverride onFullDisk(full);
    expectSavesOnFullDisk(dir.path(), [](const LengthCase &c) { return c.fitsOnFullDisk; }, systemText(ENOSPC));
}

TEST_F(SettingsFileSafetyTest, OnARealFullFilesystemOnlyAFileWithRoomForTheRecordIsSavedAndNoOtherChanges) {
    const QString folder = path("disk");
    ASSERT_TRUE(QDir().mkdir(folder));
    SmallTmpfs disk(folder);
    if (!disk.ok()) GTEST_SKIP() << disk.why().toStdString();
    makeFiles(folder);
    ASSERT_TRUE(disk.fill());
    expectSavesOnFullDisk(folder, [](const LengthCase &c) { return c.fitsOnFullDisk; }, systemText(ENOSPC));
}

TEST_F(SettingsFileSafetyTest, ADiskThatFailsOnlyWhenSyncedKeepsEveryOldFile) {
    makeFiles(dir.path());
    FullDisk failsLate(1 << 20, EIO);
    platform::DiskWritesOverride onThatDisk(failsLate);
    expectSavesOnFullDisk(dir.path(), [](const LengthCase &) { return false; }, systemText(EIO));
}

// A replacement that the system refuses after it has removed the old file
// (Windows' ReplaceFileW does so with ERROR_UNABLE_TO_MOVE_REPLACEMENT), or,
// with `removesTarget` false, one refused with both files as they were.
class ReplacementRefused : public platform::DiskWrites {
public:
    explicit ReplacementRefused(bool removesTarget) : removesTarget_(removesTarget) {}
    int replace(const std::string &, const std::string &to) override {
        if (removesTarget_) ::unlink(to.c_str());
        return EIO;
    }

private:
    bool removesTarget_;
};

// The old file gone and the new content not in its place: the new file is
// kept, whole, and the message names it and the name to give it; refused
// with the old file still there, the new one goes and the old one stays.
TEST_F(SettingsFileSafetyTest, AReplacementRefusedAfterTheOldFileWentLeavesTheNewContentInANamedFile) {
    const ModuleSettings s = unusualSettings();
    const QByteArray history = "stan modułu";
    struct Case {
        const char *name;
        bool removesTarget;
        std::function<std::optional<std::string>(const QString &)> save;
        QByteArray content;
    };
    const Case cases[] = {
        {"settings file, old file removed", true, [&](const QString &f) { return trySave(f, s); }, recordBytes(s)},
        {"settings file, old file kept", false, [&](const QString &f) { return trySave(f, s); }, recordBytes(s)},
        {"whole file, old file removed", true,
         [&](const QString &f) -> std::optional<std::string> {
             try {
                 writeWholeFile(f, history);
                 return std::nullopt;
             } catch (const FileFailure &e) {
                 return e.reason().toStdString();
             }
         },
         history},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = folder.filePath("older.dan");
        writeAll(file, oldContent(100)); // shorter than the record: replaced whole
        ReplacementRefused refused(c.removesTarget);
        std::optional<std::string> failure;
        {
            platform::DiskWritesOverride onThatDisk(refused);
            failure = c.save(file);
        }
        ASSERT_TRUE(failure) << "saved";
        const QStringList entries = entriesOf(folder.path());
        if (!c.removesTarget) {
            EXPECT_EQ(*failure, saveMessage(file, systemText(EIO)));
            EXPECT_EQ(entries, QStringList{"older.dan"});
            EXPECT_EQ(readAll(file), oldContent(100));
            continue;
        }
        ASSERT_EQ(entries.size(), 1);
        const QString kept = folder.filePath(entries.front());
        EXPECT_TRUE(entries.front().startsWith(".older.dan.")) << entries.front().toStdString();
        EXPECT_EQ(readAll(kept), c.content);
        const QString reason = systemText(EIO) +
                               QString::fromUtf8("; poprzedni plik został już usunięty, a nowa zawartość jest w pliku ") +
                               kept + QString::fromUtf8(": zmień jego nazwę na „older.dan”");
        if (std::string(c.name).rfind("settings", 0) == 0) EXPECT_EQ(*failure, saveMessage(file, reason));
        else EXPECT_EQ(*failure, reason.toStdString());
    }
}

TEST_F(SettingsFileSafetyTest, AFileHoldingTheRecordIsWrittenInPlaceAndAShorterOneIsReplacedWhole) {
    const ModuleSettings s = unusualSettings();
    QStringList names;
    for (const LengthCase &c : kLengths) {
        if (c.length < 0) continue;
        SCOPED_TRACE(c.name);
        const QString file = fileFor(dir.path(), c);
        const QByteArray old = oldContent(c.length);
        writeAll(file, old);
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup));
        const QString link = file + ".link";
        names << QFileInfo(file).fileName() << QFileInfo(link).fileName();
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
        const struct stat before = stateOf(file);

        saveSettingsFile(file, s);

        const struct stat after = stateOf(file);
        EXPECT_EQ(readAll(file), recordBytes(s) + old.mid(404));
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        const bool inPlace = c.length >= 404;
        EXPECT_EQ(after.st_ino == before.st_ino, inPlace);
        // The other name of the file sees the change only when it was made in the file itself.
        EXPECT_EQ(readAll(link), inPlace ? recordBytes(s) + old.mid(404) : old);
    }
    names.sort();
    EXPECT_EQ(entriesOf(dir.path()), names); // nothing left beside them
}

TEST_F(SettingsFileSafetyTest, AWritableFileInAFolderThatTakesNoNewFileIsSavedInPlace) {
    const QString folder = path("shared");
    ASSERT_TRUE(QDir().mkdir(folder));
    makeFiles(folder);
    UnwritablePath shared(folder);
    if (!shared.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
    const QStringList before = entriesOf(folder);
    const ModuleSettings s = unusualSettings();
    for (const LengthCase &c : kLengths) {
        SCOPED_TRACE(c.name);
        const QString file = fileFor(folder, c);
        const std::optional<std::string> failure = trySave(file, s);
        if (c.length < 0) {
            ASSERT_TRUE(failure); // no new file there
            EXPECT_TRUE(failure->starts_with(saveMessage(file, ""))) << *failure;
            EXPECT_GT(failure->size(), saveMessage(file, "").size());
            EXPECT_FALSE(QFileInfo::exists(file));
        } else {
            EXPECT_FALSE(failure) << failure.value_or("");
            EXPECT_EQ(readAll(file), recordBytes(s) + oldContent(c.length).mid(404));
        }
    }
    EXPECT_EQ(entriesOf(folder), before);
}

TEST_F(SettingsFileSafetyTest, AShortFileSavedInPlaceOnAFullDiskKeepsItsOldBytesAndLength) {
    const QString folder = path("shared");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString file = folder + "/older.dan";
    writeAll(file, oldContent(100));
    UnwritablePath shared(folder);
    if (!shared.ok()) GTEST_SKIP() << "cannot make a folder unwritable here";
    FullDisk full(0);
    platform::DiskWritesOverride onFullDisk(full);
    EXPECT_EQ(trySave(file, unusualSettings()).value_or("saved"), saveMessage(file, systemText(ENOSPC)));
    EXPECT_EQ(readAll(file), oldContent(100));
}

// Something other than a regular file under a settings file's name.
struct OtherKind {
    const char *name;
    QString reason; // what the installer is told
    std::function<bool(const QString &)> make;
    std::function<bool(const struct stat &)> still;
};

bool makeSocket(const QString &path, int *fd) {
    *fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (*fd < 0 || size_t(native.size()) >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return ::bind(*fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
}

TEST_F(SettingsFileSafetyTest, AnythingButARegularFileIsRefusedWithoutWaitingAndLeftAsItIs) {
    int socketFd = -1;
    const OtherKind kinds[] = {
        {"fifo", QString::fromUtf8("to nie jest zwykły plik, tylko kolejka FIFO"),
         [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; },
         [](const struct stat &st) { return S_ISFIFO(st.st_mode); }},
        {"folder", QString::fromUtf8("to nie jest zwykły plik, tylko katalog"),
         [](const QString &p) { return QDir().mkdir(p); }, [](const struct stat &st) { return S_ISDIR(st.st_mode); }},
        {"socket", QString::fromUtf8("to nie jest zwykły plik, tylko gniazdo"),
         [&socketFd](const QString &p) { return makeSocket(p, &socketFd); },
         [](const struct stat &st) { return S_ISSOCK(st.st_mode); }},
        {"device", QString::fromUtf8("to nie jest zwykły plik, tylko urządzenie znakowe"),
         // the same device as /dev/null; making one needs the superuser
         [](const QString &p) { return ::mknod(QFile::encodeName(p).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         [](const struct stat &st) { return S_ISCHR(st.st_mode); }},
    };
    for (const OtherKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString file = path(QString::fromLatin1(kind.name) + ".dan");
        if (!kind.make(file)) {
            ASSERT_NE(::geteuid(), 0u) << "cannot make the " << kind.name;
            continue; // a device node needs the superuser
        }
        const QStringList before = entriesOf(dir.path());
        // A reader of the FIFO would receive whatever a save wrote through it.
        const int reader = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        {
            const FifoWatchdog watchdog(file);
            try {
                loadSettingsFile(file);
                ADD_FAILURE() << "loaded";
            } catch (const SettingsFileError &e) {
                EXPECT_EQ(e.message().toStdString(),
                          (QString::fromUtf8("Nie można odczytać pliku ") + file + ": " + kind.reason).toStdString());
                EXPECT_FALSE(e.fileMissing());
            }
            EXPECT_EQ(trySave(file, unusualSettings()).value_or("saved"), saveMessage(file, kind.reason));
            EXPECT_FALSE(watchdog.fired()) << "waited on opening it";
        }
        EXPECT_TRUE(kind.still(stateOf(file)));
        EXPECT_EQ(entriesOf(dir.path()), before);
        if (std::strcmp(kind.name, "fifo") == 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "written through the FIFO";
        }
        if (reader >= 0) ::close(reader);
    }
    if (socketFd >= 0) ::close(socketFd);
}

// A read the system refuses, at the start or part-way, is a load error with
// the system's reason, never a short file of blank fields; only the end of
// the file makes a reading short. A save that needs the old record back and
// cannot read it changes nothing. (A file that ends before the record is
// short: FileShorterThanTheRecordLoadsWhatItHoldsAsIncomplete.)
TEST_F(SettingsFileSafetyTest, AReadThatFailsPartWayIsRefusedWithTheSystemsTextNeverLoadedAsShort) {
    const QString file = path("default.dan");
    const QByteArray record = recordBytes(unusualSettings());
    writeAll(file, record);
    struct Case {
        std::int64_t goodBytes;
        int error;
    };
    const Case cases[] = {
        {0, EIO},         // nothing can be read
        {1, EIO},         // one byte, then the disk fails
        {200, ENOTCONN},  // a share dropped half-way
        {403, EIO},       // all but the last byte
        {100, EACCES},    // a locked range
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.goodBytes << " bytes, then error " << c.error);
        FailingReads disk(c.goodBytes, c.error);
        const zb40::platform::DiskReadsOverride failing(disk);
        try {
            const RecordReading reading = loadSettingsFile(file);
            ADD_FAILURE() << "loaded, complete: " << reading.complete;
        } catch (const SettingsFileError &e) {
            EXPECT_EQ(e.operation(), SettingsFileError::Operation::Load);
            EXPECT_FALSE(e.fileMissing());
            EXPECT_EQ(e.message(), QString::fromUtf8("Nie można odczytać pliku ") + file + ": " + systemText(c.error));
        }
        // A save over the record reads the old one first, to put it back on a failure.
        EXPECT_EQ(trySave(file, ModuleSettings{}).value_or("saved"), saveMessage(file, systemText(c.error)));
        EXPECT_EQ(readAll(file), record);
    }
}

// Every kind of thing a save or load refuses has its reason; a Windows device
// ("NUL.dan", "con" chosen in a dialog), which cannot be made here, among them.
TEST(SettingsFileReasons, EveryKindButARegularFileIsNamedForTheInstaller) {
    using platform::PathKind;
    const std::pair<PathKind, const char *> reasons[] = {
        {PathKind::Folder, "to nie jest zwykły plik, tylko katalog"},
        {PathKind::Fifo, "to nie jest zwykły plik, tylko kolejka FIFO"},
        {PathKind::CharacterDevice, "to nie jest zwykły plik, tylko urządzenie znakowe"},
        {PathKind::BlockDevice, "to nie jest zwykły plik, tylko urządzenie blokowe"},
        {PathKind::Device, "to nie jest zwykły plik, tylko urządzenie"},
        {PathKind::Socket, "to nie jest zwykły plik, tylko gniazdo"},
        {PathKind::Other, "to nie jest zwykły plik, tylko plik nieznanego rodzaju"},
    };
    for (const auto &[kind, reason] : reasons) EXPECT_EQ(notRegularReason(kind).toStdString(), reason);
}

TEST_F(SettingsFileSafetyTest, AMissingFileIsToldApartFromOneThatCannotBeRead) {
    try {
        loadSettingsFile(path("missing.dan"));
        ADD_FAILURE() << "loaded";
    } catch (const SettingsFileError &e) {
        EXPECT_TRUE(e.fileMissing());
        EXPECT_EQ(e.message().toStdString(),
                  (QString::fromUtf8("Nie można odczytać pliku ") + path("missing.dan") + ": " + systemText(ENOENT))
                      .toStdString());
    }
}

// Bytes this process has read and written through the system, from
// /proc/self/io, less what reading that file itself costs; -1 when unknown.
struct IoCounters {
    qint64 read = -1, written = -1;
};

IoCounters ioCounters() {
    static qint64 ownReads = 0; // what the earlier calls read of /proc/self/io
    IoCounters counters;
    const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return counters;
    char text[512] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return counters;
    const QList<QByteArray> lines = QByteArray(text, n).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("rchar: ")) counters.read = line.mid(7).toLongLong() - ownReads;
        if (line.startsWith("wchar: ")) counters.written = line.mid(7).toLongLong();
    }
    ownReads += n;
    return counters;
}

TEST_F(SettingsFileSafetyTest, AHugeFileIsLoadedAndSavedByItsRecordAloneAndStaysSparse) {
    constexpr off_t kSize = off_t(256) << 20;
    const QByteArray tail = "end of a long file";
    const QString file = path("huge.dan");
    {
        const QByteArray native = QFile::encodeName(file);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, kSize), 0);
        ASSERT_EQ(::pwrite(fd, tail.constData(), size_t(tail.size()), kSize - tail.size()), tail.size());
        ::close(fd);
    }
    const ModuleSettings s = unusualSettings();

    const IoCounters beforeLoad = ioCounters();
    const RecordReading loaded = loadSettingsFile(file);
    const IoCounters afterLoad = ioCounters();
    EXPECT_TRUE(loaded.complete);

    saveSettingsFile(file, s);
    const IoCounters afterSave = ioCounters();

    const struct stat state = stateOf(file);
    EXPECT_EQ(state.st_size, kSize);
    EXPECT_LE(state.st_blocks * 512, 1 << 20) << "the hole after the record was filled";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(404), recordBytes(s));
    ASSERT_TRUE(f.seek(kSize - tail.size()));
    EXPECT_EQ(f.read(tail.size()), tail);

    if (beforeLoad.read < 0) GTEST_SKIP() << "no /proc/self/io here to count the bytes read and written";
    EXPECT_EQ(afterLoad.read - beforeLoad.read, 404);
    EXPECT_LE(afterSave.read - afterLoad.read, 404);
    EXPECT_EQ(afterSave.written - afterLoad.written, 404);
}

} // namespace
} // namespace zb40

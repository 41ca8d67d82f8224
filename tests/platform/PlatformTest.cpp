// The platform layer on the system it was built for: the same cases on a
// POSIX system and on Windows (run under Wine here); a case that exists on one
// side only is marked so.
#include "platform/DiskWrites.h"
#include "platform/FileReplacement.h"
#include "platform/InstanceMarker.h"
#include "platform/NativeFile.h"
#include "platform/PathNames.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace zb40::platform;

namespace {

const char *gSelf = nullptr; // this program, for starting it again as a second process

// The system's error numbers and texts the cases expect, written out by hand.
#ifdef _WIN32
constexpr int kFileNotFound = 2;  // ERROR_FILE_NOT_FOUND
constexpr int kFolderAsFile = 5;  // ERROR_ACCESS_DENIED: CreateFileW refuses a folder
constexpr int kDiskFull = 112;    // ERROR_DISK_FULL
constexpr int kSyncFailed = 29;   // ERROR_WRITE_FAULT
// Windows' own text, and Wine's for the same number.
const std::vector<std::string> kFileNotFoundText = {"The system cannot find the file specified", "File not found"};
const std::vector<std::string> kFolderAsFileText = {"Access is denied", "Access denied"};
const std::vector<std::string> kDiskFullText = {"There is not enough space on the disk", "Disk full"};
#else
constexpr int kFileNotFound = 2;  // ENOENT
constexpr int kFolderAsFile = 21; // EISDIR: a folder opened for writing
constexpr int kDiskFull = 28;     // ENOSPC
constexpr int kSyncFailed = 5;    // EIO
const std::vector<std::string> kFileNotFoundText = {"No such file or directory"};
const std::vector<std::string> kFolderAsFileText = {"Is a directory"};
const std::vector<std::string> kDiskFullText = {"No space left on device"};
#endif

std::string utf8(const fs::path &path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path pathOf(const std::string &utf8Path) { return fs::path(std::u8string(utf8Path.begin(), utf8Path.end())); }

// A fresh folder of the test's own under the system's temporary folder.
class Folder {
public:
    Folder() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("zb40-platform-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    std::string path() const { return utf8(path_); }
    std::string file(const std::string &name) const { return path() + "/" + name; }
    // The names in the folder, hidden ones included, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(path_)) names.push_back(utf8(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// Files written and read through the standard library, not the layer under test.
void writeFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string readFile(const std::string &path) {
    std::ifstream in(pathOf(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything in an open file, through the layer (for paths the standard
// library may not reach, the long ones on Windows).
std::string readAll(const FileHandle &file) {
    std::string bytes;
    char chunk[64];
    for (std::size_t n; (n = file.readAt(chunk, sizeof chunk, std::int64_t(bytes.size()))) > 0;) bytes.append(chunk, n);
    return bytes;
}

// A disk that takes `room` more bytes, then reports itself full; or whose
// sync fails with `syncError`.
class FailingDisk : public DiskWrites {
public:
    FailingDisk(std::size_t room, int syncError) : room_(room), syncError_(syncError) {}
    WriteResult writeAt(FileHandle &file, const void *data, std::size_t size, std::int64_t offset) override {
        if (room_ == 0) return {0, systemCode(Failure::NoSpace)};
        const WriteResult result = DiskWrites::writeAt(file, data, std::min(size, room_), offset);
        room_ -= result.written;
        return result;
    }
    int sync(FileHandle &file) override { return syncError_ != 0 ? syncError_ : DiskWrites::sync(file); }

private:
    std::size_t room_;
    int syncError_;
};

// ---------------------------------------------------------------------------
// What a path names.

TEST(PathKinds, WhatAPathNames) {
    Folder folder;
    writeFile(folder.file("plik.dan"), "abc");
    fs::create_directory(pathOf(folder.file("katalog")));
    struct Case {
        std::string path;
        PathKind kind;
    };
    std::vector<Case> cases = {
        {folder.file("plik.dan"), PathKind::RegularFile},
        {folder.file("katalog"), PathKind::Folder},
        {folder.path(), PathKind::Folder},
        {folder.file("brak.dan"), PathKind::Missing},
        {folder.file("brak/plik.dan"), PathKind::Missing},
        {"", PathKind::Missing},
#ifdef _WIN32
        // The reserved names are the devices in any folder, with any extension, in any case.
        {"NUL", PathKind::Device},
        {"CON", PathKind::Device},
        {folder.file("NUL.dan"), PathKind::Device},
        {folder.file("con"), PathKind::Device},
        {folder.file("Com1.dan"), PathKind::Device},
        {folder.file("lpt9"), PathKind::Device},
        {folder.file("nul .txt"), PathKind::Device},
#else
        {"/dev/null", PathKind::CharacterDevice},
        // On POSIX systems these are ordinary names.
        {folder.file("NUL.dan"), PathKind::Missing},
        {folder.file("con"), PathKind::Missing},
#endif
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(folder.file("kolejka").c_str(), 0600), 0);
    cases.push_back({folder.file("kolejka"), PathKind::Fifo});
    ASSERT_EQ(::symlink(folder.file("plik.dan").c_str(), folder.file("dowiazanie.dan").c_str()), 0);
    cases.push_back({folder.file("dowiazanie.dan"), PathKind::RegularFile}); // links are followed
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(int(pathKind(c.path)), int(c.kind));
    }
    EXPECT_EQ(pathState(folder.file("plik.dan")).size, 3);
}

TEST(PathKinds, ReservedDeviceNamesOfWindows) {
    struct Case {
        const char *path;
        bool reserved;
    };
    const Case cases[] = {
        {"NUL", true},          {"nul", true},           {"NUL.dan", true},        {"con", true},
        {"Con.txt.dan", true},  {"PRN", true},           {"aux.log", true},        {"COM1", true},
        {"com9.dan", true},     {"LPT1", true},          {"lpt9.x", true},         {"nul .txt", true},
        {"C:\\Dane\\NUL", true}, {"C:/Dane/con.dan", true}, {"dir\\sub/AUX", true},
        {"COM0", false},        {"COM10", false},        {"LPT", false},           {"NULL", false},
        {"CONFIG.dan", false},  {"konsola.dan", false},  {"x.nul", false},         {"NUL\\plik.dan", false},
        {"", false},            {"C:\\Dane\\", false},   {".nul.dan.abc123", false},
    };
    for (const Case &c : cases) EXPECT_EQ(isReservedDeviceName(c.path), c.reserved) << c.path;
}

// Every spelling of a reserved name counts, and any other letter, digit or
// dot-free neighbour makes an ordinary name of it.
TEST(PathKinds, EverySpellingOfAReservedNameAndNoNeighbourOfOne) {
    std::vector<std::string> stems = {"CON", "PRN", "AUX", "NUL"};
    for (char n = '1'; n <= '9'; ++n) {
        stems.push_back(std::string("COM") + n);
        stems.push_back(std::string("LPT") + n);
    }
    const std::string extensions[] = {"", ".dan", ".txt.dan", ".", " .x", "  .dan"};
    const std::string folders[] = {"", "C:\\Dane\\", "C:/Dokumenty/Łódź/", "..\\"};
    std::mt19937 random(20261216);
    int checked = 0;
    for (const std::string &stem : stems) {
        for (unsigned cases = 0; cases < (1u << stem.size()); ++cases) {
            std::string spelled = stem;
            for (std::size_t i = 0; i < spelled.size(); ++i)
                if ((cases >> i) & 1u) spelled[i] = char(std::tolower(static_cast<unsigned char>(spelled[i])));
            for (const std::string &extension : extensions) {
                const std::string path = folders[random() % std::size(folders)] + spelled + extension;
                EXPECT_TRUE(isReservedDeviceName(path)) << path;
                ++checked;
            }
        }
        // One more character anywhere in the stem, or one less, and it is an ordinary name.
        const std::string extra = "A0_9zż";
        for (std::size_t at = 0; at <= stem.size(); ++at) {
            for (const char c : extra) {
                const std::string longer = stem.substr(0, at) + c + stem.substr(at);
                EXPECT_FALSE(isReservedDeviceName(longer + ".dan")) << longer;
            }
            if (at < stem.size()) {
                const std::string shorter = stem.substr(0, at) + stem.substr(at + 1);
                EXPECT_FALSE(isReservedDeviceName(shorter)) << shorter;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(PathKinds, AnOpenHandleTellsWhatItIs) {
    Folder folder;
    writeFile(folder.file("plik.dan"), "0123456789");
    FileHandle file = FileHandle::open(folder.file("plik.dan"), Access::Read);
    EXPECT_EQ(int(file.state().kind), int(PathKind::RegularFile));
    EXPECT_EQ(file.state().size, 10);
#ifdef _WIN32
    // GetFileType: NUL is no file on a disk.
    FileHandle device = FileHandle::open(folder.file("nul.dan"), Access::Read);
#else
    FileHandle device = FileHandle::open("/dev/null", Access::Read);
#endif
    EXPECT_EQ(int(device.state().kind), int(PathKind::CharacterDevice));
}

#ifndef _WIN32
TEST(PathKinds, AFifoWithNobodyAtTheOtherEndOpensWithoutWaiting) {
    Folder folder;
    ASSERT_EQ(::mkfifo(folder.file("kolejka").c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer for ever.
    FileHandle fifo = FileHandle::open(folder.file("kolejka"), Access::Read);
    EXPECT_EQ(int(fifo.state().kind), int(PathKind::Fifo));
}
#endif

// ---------------------------------------------------------------------------
// Writes.

TEST(Writes, InPlaceOverwritesOnlyTheBytesGivenAndKeepsTheLength) {
    Folder folder;
    const std::string path = folder.file("plik.dan");
    writeFile(path, "abcdefghij");
    {
        FileHandle file = FileHandle::open(path, Access::ReadWrite);
        writeAllAndSync(file, "XYZ", 3, 3);
        writeAllAndSync(file, "!", 1, 9);
        EXPECT_EQ(readAll(file), "abcXYZghi!");
        file.close();
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(readFile(path), "abcXYZghi!");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"plik.dan"});
}

TEST(Writes, ResizeCutsAFileBack) {
    Folder folder;
    const std::string path = folder.file("plik.dan");
    writeFile(path, "abcdefghij");
    FileHandle file = FileHandle::open(path, Access::ReadWrite);
    file.resize(4);
    file.close();
    EXPECT_EQ(readFile(path), "abcd");
}

TEST(Writes, AReplacementTakesTheTargetsPlaceWholeAndLeavesNothingBeside) {
    Folder folder;
    const std::string target = folder.file("ustawienia.dan");
    writeFile(target, "stara zawartość");
    const FileState old = pathState(target);
#ifndef _WIN32
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
#endif
    {
        FileReplacement replacement(target);
        const std::string hidden = nameOf(replacement.newPath(), true);
        EXPECT_EQ(hidden.rfind(".ustawienia.dan.", 0), 0u) << hidden;
        EXPECT_EQ(hidden.size(), std::string(".ustawienia.dan.").size() + 6);
        replacement.takeOverFrom(pathState(target));
        replacement.commit("nowa", 4);
        EXPECT_EQ(replacement.newPath(), "");
    }
    EXPECT_EQ(readFile(target), "nowa");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"ustawienia.dan"});
    const FileState now = pathState(target);
    EXPECT_EQ(int(now.kind), int(PathKind::RegularFile));
#ifdef _WIN32
    EXPECT_EQ(now.attributes & FILE_ATTRIBUTE_HIDDEN, 0u); // no longer hidden
    (void)old;
#else
    EXPECT_EQ(now.permissions, 0640u); // the old file's mode, not the umask's
    EXPECT_EQ(now.owner, old.owner);
#endif
}

TEST(Writes, AReplacementOfANewFileCreatesIt) {
    Folder folder;
    const std::string target = folder.file("nowy.dan");
    FileReplacement(target).commit("abc", 3);
    EXPECT_EQ(readFile(target), "abc");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"nowy.dan"});
}

TEST(Writes, AReplacementThatFailsPartWayLeavesTheOldFileWholeAndNothingBeside) {
    struct Case {
        const char *name;
        std::size_t room;
        int syncError;
        int expected;
    };
    const Case cases[] = {
        {"full disk at once", 0, 0, kDiskFull},
        {"full disk part-way", 7, 0, kDiskFull},
        {"the sync fails", 1 << 20, kSyncFailed, kSyncFailed},
    };
    const std::string oldBytes = "stara zawartość, cała";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const std::string target = folder.file("ustawienia.dan");
        writeFile(target, oldBytes);
        FailingDisk disk(c.room, c.syncError);
        DiskWritesOverride onThatDisk(disk);
        try {
            FileReplacement replacement(target);
            replacement.commit(std::string(404, 'n').data(), 404);
            ADD_FAILURE() << "the replacement went through";
        } catch (const SystemFailure &failure) {
            EXPECT_EQ(failure.code(), c.expected);
        }
        EXPECT_EQ(readFile(target), oldBytes);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"ustawienia.dan"});
    }
}

// Random contents on disks with random room: a replacement either leaves
// exactly the new bytes or, when the disk fills before the end, the old ones,
// and never anything beside.
TEST(Writes, AReplacementLeavesEitherTheNewFileOrTheOldOneWhole) {
    std::mt19937 random(404);
    const auto bytes = [&](std::size_t size) {
        std::string text(size, '\0');
        for (char &c : text) c = char(random() % 256);
        return text;
    };
    Folder folder;
    const std::string target = folder.file("ustawienia.dan");
    std::string current = bytes(404);
    writeFile(target, current);
    int replaced = 0;
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        const std::string next = bytes(random() % 3 == 0 ? random() % 4 : random() % 70000);
        const std::size_t room = random() % 2 == 0 ? next.size() + random() % 10 : random() % (next.size() + 1);
        FailingDisk disk(room, 0);
        DiskWritesOverride onThatDisk(disk);
        const bool fits = room >= next.size();
        try {
            FileReplacement(target).commit(next.data(), next.size());
            EXPECT_TRUE(fits) << "room " << room << " for " << next.size();
            current = next;
            ++replaced;
        } catch (const SystemFailure &failure) {
            EXPECT_FALSE(fits) << "room " << room << " for " << next.size();
            EXPECT_EQ(failure.code(), kDiskFull);
            ++refused;
        }
        ASSERT_EQ(readFile(target), current) << "round " << round;
        ASSERT_EQ(folder.entries(), std::vector<std::string>{"ustawienia.dan"}) << "round " << round;
    }
    EXPECT_GT(replaced, 5);
    EXPECT_GT(refused, 5);
}

// Writes in place at random places match the same writes on a copy in memory.
TEST(Writes, InPlaceWritesAtRandomPlacesMatchTheSameWritesInMemory) {
    std::mt19937 random(261);
    Folder folder;
    const std::string path = folder.file("plik.dan");
    std::string model(5000, 'a');
    writeFile(path, model);
    FileHandle file = FileHandle::open(path, Access::ReadWrite);
    for (int round = 0; round < 60; ++round) {
        const std::size_t offset = random() % model.size();
        const std::size_t size = 1 + random() % std::min<std::size_t>(300, model.size() - offset);
        std::string piece(size, '\0');
        for (char &c : piece) c = char('A' + random() % 26);
        writeAllAndSync(file, piece.data(), piece.size(), std::int64_t(offset));
        model.replace(offset, size, piece);
    }
    EXPECT_EQ(readAll(file), model);
    file.close();
    EXPECT_EQ(readFile(path), model);
}

TEST(Writes, AFolderThatIsMissingTakesNoReplacement) {
    Folder folder;
    try {
        FileReplacement replacement(folder.file("brak/plik.dan"));
        ADD_FAILURE() << "a new file was made in a missing folder";
    } catch (const SystemFailure &failure) {
        EXPECT_TRUE(isFileMissing(failure.code())) << failure.code();
    }
}

// ---------------------------------------------------------------------------
// A long path with Polish letters.

TEST(LongPaths, APathOfOver200CharactersWithPolishLettersWorksThroughout) {
    Folder folder;
    // The folder stays short enough for any tool; the file's path as a whole does not.
    std::string sub = "klient Łódź, ul. Żółkiewskiego 12 — centrala alarmowa";
    const std::string longFolder = folder.file(sub + " " + sub);
    fs::create_directory(pathOf(longFolder));
    std::string name = "Ustawienia modułu ZB40 zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ";
    name = name + " " + name + " " + name + " kopia.dan";
    const std::string path = longFolder + "/" + name;
    const std::u8string asText(path.begin(), path.end());
    std::size_t characters = 0;
    for (unsigned char c : path) characters += (c & 0xC0) != 0x80;
    ASSERT_GT(characters, 260u) << "longer than the old Windows limit";

    EXPECT_EQ(int(pathKind(path)), int(PathKind::Missing));
    FileReplacement(path).commit("pierwsza", 8); // create
    EXPECT_EQ(int(pathKind(path)), int(PathKind::RegularFile));
    EXPECT_EQ(pathState(path).size, 8);
    {
        FileHandle file = FileHandle::open(path, Access::ReadWrite); // write in place
        writeAllAndSync(file, "P", 1, 0);
        EXPECT_EQ(readAll(file), "Pierwsza");
    }
    {
        FileReplacement replacement(path); // replace
        replacement.takeOverFrom(pathState(path));
        replacement.commit("druga wersja", 12);
    }
    EXPECT_EQ(readAll(FileHandle::open(path, Access::Read)), "druga wersja"); // read
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(pathOf(longFolder)))
        names.push_back(utf8(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{name});
    EXPECT_TRUE(removeFile(path));
    EXPECT_EQ(int(pathKind(path)), int(PathKind::Missing));
}

// ---------------------------------------------------------------------------
// The reasons given for failures.

TEST(Reasons, TheSystemsOwnNumberAndTextForEachFailure) {
    Folder folder;
    fs::create_directory(pathOf(folder.file("katalog")));
    writeFile(folder.file("stary.dan"), "stary");
    struct Case {
        const char *name;
        std::function<void()> fails;
        int code;
        std::vector<std::string> texts; // the system's text, any one of them
    };
    const Case cases[] = {
        {"a missing file", [&] { FileHandle::open(folder.file("brak.dan"), Access::Read); }, kFileNotFound,
         kFileNotFoundText},
        {"a missing file's state", [&] { pathState(folder.file("brak.dan")); }, kFileNotFound, kFileNotFoundText},
        {"a folder opened as a file", [&] { FileHandle::open(folder.file("katalog"), Access::ReadWrite); },
         kFolderAsFile, kFolderAsFileText},
        {"a full disk",
         [&] {
             FailingDisk full(0, 0);
             DiskWritesOverride onFullDisk(full);
             FileReplacement(folder.file("stary.dan")).commit("nowy", 4);
         },
         kDiskFull, kDiskFullText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.fails();
            ADD_FAILURE() << "no failure";
        } catch (const SystemFailure &failure) {
            EXPECT_EQ(failure.code(), c.code);
            EXPECT_EQ(std::count(c.texts.begin(), c.texts.end(), std::string(failure.what())), 1)
                << failure.what();
            EXPECT_EQ(systemErrorText(c.code), failure.what());
        }
    }
    EXPECT_EQ(readFile(folder.file("stary.dan")), "stary");
}

// ---------------------------------------------------------------------------
// The single-instance marker, seen from a second process.

constexpr const char *kMarker = "ApplicationTestMap";

// Starts this program again with `argument` and the folder; its exit code.
int runSecondProcess(const std::string &argument, const std::string &lockFolder) {
#ifdef _WIN32
    std::wstring command = L"\"" + wideText(gSelf) + L"\" " + wideText(argument) + L" \"" + wideText(lockFolder) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return int(code);
#else
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/proc/self/exe", gSelf, argument.c_str(), lockFolder.c_str(), static_cast<char *>(nullptr));
        ::_exit(126);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
#endif
}

// Exit codes of the second process.
constexpr int kFirst = 10;
constexpr int kAnotherRuns = 11;

TEST(Marker, ASecondProcessFindsTheMarkerWhileTheFirstHoldsIt) {
    Folder folder;
    EXPECT_EQ(runSecondProcess("--take-marker", folder.path()), kFirst); // nobody holds it
    {
        InstanceMarker first;
        ASSERT_TRUE(first.acquire(kMarker, folder.path()));
        EXPECT_TRUE(first.isHeld());
        EXPECT_EQ(runSecondProcess("--take-marker", folder.path()), kAnotherRuns);
        EXPECT_EQ(runSecondProcess("--take-marker", folder.path()), kAnotherRuns);
        EXPECT_TRUE(first.isHeld()); // a refused start leaves it alone
    }
    EXPECT_EQ(runSecondProcess("--take-marker", folder.path()), kFirst); // free once its holder let go
#ifndef _WIN32
    EXPECT_EQ(folder.entries(), std::vector<std::string>{}); // the lock file went with it
#endif
}

TEST(Marker, AHolderThatEndsWithoutLettingGoFreesIt) {
    Folder folder;
    EXPECT_EQ(runSecondProcess("--take-marker-and-end", folder.path()), kFirst);
    InstanceMarker next;
    EXPECT_TRUE(next.acquire(kMarker, folder.path()));
}

TEST(Marker, InTheSameProcessASecondMarkerIsRefusedToo) {
    Folder folder;
    InstanceMarker first;
    ASSERT_TRUE(first.acquire(kMarker, folder.path()));
    InstanceMarker second;
    EXPECT_FALSE(second.acquire(kMarker, folder.path()));
    EXPECT_FALSE(second.isHeld());
    first.release();
    EXPECT_FALSE(first.isHeld());
    EXPECT_TRUE(second.acquire(kMarker, folder.path()));
}

// The second process: takes the marker and says whether it was the first.
int takeMarker(const std::string &lockFolder, bool endWithoutLettingGo) {
    static InstanceMarker marker; // never destroyed when the process ends abruptly
    const bool first = marker.acquire(kMarker, lockFolder);
    if (endWithoutLettingGo) {
#ifdef _WIN32
        ::ExitProcess(first ? kFirst : kAnotherRuns);
#else
        ::_exit(first ? kFirst : kAnotherRuns);
#endif
    }
    return first ? kFirst : kAnotherRuns;
}

} // namespace

int main(int argc, char **argv) {
    gSelf = argv[0];
    if (argc == 3 && std::string(argv[1]) == "--take-marker") return takeMarker(argv[2], false);
    if (argc == 3 && std::string(argv[1]) == "--take-marker-and-end") return takeMarker(argv[2], true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

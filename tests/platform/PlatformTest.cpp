// The platform layer on the system it was built for: the same cases on a
// POSIX system and on Windows (run under Wine here); a case that exists on one
// side only is marked so.
#include "platform/DiskWrites.h"
#include "platform/FileReplacement.h"
#include "platform/InstanceMarker.h"
#include "platform/KnownFolders.h"
#include "platform/NativeFile.h"
#include "platform/PathNames.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

#include <initguid.h> // FOLDERID_Documents defined here

#include <knownfolders.h>
#include <shlobj.h>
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
        // The names the system takes for devices, as it says (GetFullPathNameW
        // gives "\\.\<device>"); these are devices on every Windows.
        {"NUL", PathKind::Device},
        {"CON", PathKind::Device},
        {"nul", PathKind::Device},
        {"CONIN$", PathKind::Device},
        {"CONOUT$", PathKind::Device},
        {"COM1", PathKind::Device},
        {"lpt9", PathKind::Device},
        {"\\\\.\\NUL", PathKind::Device},
        // Names like a device's that are none.
        {folder.file("NULL.dan"), PathKind::Missing},
        {folder.file("CONFIG.dan"), PathKind::Missing},
        {folder.file("COM10.dan"), PathKind::Missing},
        {folder.file("x.nul"), PathKind::Missing},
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

// A system whose replacement is refused with `error`, after it removed the
// target when `removesTarget` (as ReplaceFileW does on Windows when it cannot
// move the new file in: ERROR_UNABLE_TO_MOVE_REPLACEMENT).
class RefusedReplacement : public DiskWrites {
public:
    RefusedReplacement(bool removesTarget, int error) : removesTarget_(removesTarget), error_(error) {}
    int replace(const std::string &, const std::string &to) override {
        if (removesTarget_) {
            std::error_code ignored;
            fs::remove(pathOf(to), ignored);
        }
        return error_;
    }

private:
    bool removesTarget_;
    int error_;
};

// A replacement refused with the old file gone keeps the new file, whole,
// and names it; refused with the old file there, or for a file that did not
// exist, it leaves the folder as it was.
TEST(Writes, AReplacementRefusedAfterTheTargetWentKeepsTheNewFileAndNamesIt) {
#ifdef _WIN32
    constexpr int kRefused = 1176; // ERROR_UNABLE_TO_MOVE_REPLACEMENT
#else
    constexpr int kRefused = 5; // EIO
#endif
    struct Case {
        const char *name;
        bool oldFile;
        bool removesTarget;
        bool leftAside;
    };
    const Case cases[] = {
        {"old file removed", true, true, true},
        {"old file kept", true, false, false},
        {"no old file", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const std::string target = folder.file("ustawienia.dan");
        if (c.oldFile) writeFile(target, "stara zawartość");
        RefusedReplacement refused(c.removesTarget, kRefused);
        DiskWritesOverride onThatSystem(refused);
        std::string keptPath;
        int error = 0;
        bool leftAside = false;
        try {
            FileReplacement replacement(target);
            keptPath = replacement.newPath();
            const std::string content = "nowa zawartość";
            replacement.commit(content.data(), content.size());
            ADD_FAILURE() << "the replacement went through";
        } catch (const ContentLeftAside &aside) {
            leftAside = true;
            error = aside.code();
            EXPECT_EQ(aside.newPath(), keptPath);
        } catch (const SystemFailure &failure) {
            error = failure.code();
        }
        EXPECT_EQ(error, kRefused);
        EXPECT_EQ(leftAside, c.leftAside);
        if (c.leftAside) {
            EXPECT_EQ(readFile(keptPath), "nowa zawartość");
            EXPECT_EQ(folder.entries(), std::vector<std::string>{nameOf(keptPath, true)});
        } else if (c.oldFile && !c.removesTarget) {
            EXPECT_EQ(readFile(target), "stara zawartość");
            EXPECT_EQ(folder.entries(), std::vector<std::string>{"ustawienia.dan"});
        } else {
            EXPECT_EQ(folder.entries(), std::vector<std::string>{});
        }
    }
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

#ifdef _WIN32
// ---------------------------------------------------------------------------
// Windows as an installer's laptop has it.

// Starts this program again as a holder of `path`: it opens the file without
// sharing it, creates `ready` once it holds it, and lets go after
// `milliseconds`. The process handle; the holder holds the file on return.
HANDLE startHolder(const std::string &path, int milliseconds, const std::string &ready) {
    std::wstring command = L"\"" + wideText(gSelf) + L"\" --hold-file \"" + wideText(path) + L"\" " +
                           std::to_wstring(milliseconds) + L" \"" + wideText(ready) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    ::CloseHandle(process.hThread);
    // Up to 30 s for the holder to start (a first start of Wine is slow).
    for (int i = 0; i < 3000 && !fs::exists(pathOf(ready)); ++i) {
        if (::WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) break; // ended early
    }
    return process.hProcess;
}

int holdFile(const std::string &path, int milliseconds, const std::string &ready) {
    const HANDLE file = ::CreateFileW(widePath(path).c_str(), GENERIC_READ, 0 /* no sharing */, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    writeFile(ready, "");
    ::Sleep(DWORD(milliseconds));
    ::CloseHandle(file);
    return 0;
}

// A file that another program holds without sharing it (a scanner, the
// indexer, OneDrive): held for a moment, a save waits and goes through, by
// either route; held for longer, the save fails once, with the system's
// reason, and the old file stays whole with nothing beside it.
TEST(WindowsFiles, AFileHeldByAnotherProgramIsWaitedForUpToTwoSeconds) {
    struct Case {
        const char *route;
        int heldMilliseconds;
        bool saved;
    };
    const Case cases[] = {
        {"replacement", 500, true},
        {"in place", 500, true},
        {"replacement", 5000, false},
        {"in place", 5000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + ", held " + std::to_string(c.heldMilliseconds) + " ms");
        Folder folder;
        Folder signals;
        const std::string target = folder.file("ustawienia.dan");
        writeFile(target, "stara zawartość");
        const HANDLE holder = startHolder(target, c.heldMilliseconds, signals.file("trzyma"));
        ASSERT_NE(holder, nullptr);
        ASSERT_TRUE(fs::exists(pathOf(signals.file("trzyma")))) << "the holder never held the file";
        const ULONGLONG started = ::GetTickCount64();
        int error = 0;
        try {
            if (std::string(c.route) == "replacement") {
                FileReplacement replacement(target);
                replacement.takeOverFrom(pathState(target));
                replacement.commit("nowa", 4);
            } else {
                FileHandle file = FileHandle::open(target, Access::ReadWrite);
                writeAllAndSync(file, "NOWA", 4, 0);
            }
        } catch (const SystemFailure &failure) {
            error = failure.code();
        }
        const ULONGLONG waited = ::GetTickCount64() - started;
        ::WaitForSingleObject(holder, INFINITE);
        ::CloseHandle(holder);
        if (c.saved) {
            EXPECT_EQ(error, 0) << systemErrorText(error);
            EXPECT_EQ(readFile(target), std::string(c.route) == "replacement" ? "nowa" : "NOWAa zawartość");
        } else {
            // ERROR_SHARING_VIOLATION; ReplaceFileW says ERROR_UNABLE_TO_REMOVE_REPLACED.
            EXPECT_TRUE(error == 32 || (error == 1175 && std::string(c.route) == "replacement"))
                << error << ": " << systemErrorText(error);
            EXPECT_GE(waited, 1900u);                       // it waited before it gave up
            EXPECT_EQ(readFile(target), "stara zawartość");
        }
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"ustawienia.dan"});
    }
}

// "D:plik.dan" names a file in the current folder of drive D:. Its new file
// is made beside it there, never as a stream of another file ("D:" + ":…").
TEST(WindowsFiles, ADriveRelativeTargetIsSavedInThatDrivesCurrentFolder) {
    Folder folder;
    const std::wstring wide = widePath(folder.path()); // \\?\X:\...
    ASSERT_EQ(wide.rfind(L"\\\\?\\", 0), 0u);
    const std::string drive = std::string(1, char(wide[4])) + ":";
    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryW(wideText(folder.path()).c_str()));
    const std::string target = drive + "plik.dan";
    int error = 0;
    try {
        FileReplacement(target).commit("pierwsza", 8);
        FileReplacement replacement(target);
        replacement.takeOverFrom(pathState(target));
        replacement.commit("druga", 5);
    } catch (const SystemFailure &failure) {
        error = failure.code();
    }
    ::SetCurrentDirectoryW(previous);
    EXPECT_EQ(error, 0) << systemErrorText(error);
    EXPECT_EQ(readFile(folder.file("plik.dan")), "druga");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"plik.dan"});
}

// The new file of "D:plik.dan" is named from the file the system resolves it
// to: no ':' past the drive, where it would name a stream of a file ".D".
TEST(WindowsFiles, TheNewFileOfADriveRelativeTargetHoldsNoStreamColon) {
    Folder folder;
    const std::wstring wide = widePath(folder.path());
    const std::string drive = std::string(1, char(wide[4])) + ":";
    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryW(wideText(folder.path()).c_str()));
    std::string newPath;
    {
        FileReplacement replacement(drive + "plik.dan");
        newPath = replacement.newPath();
    }
    ::SetCurrentDirectoryW(previous);
    const std::string name = nameOf(newPath, true);
    EXPECT_EQ(name.rfind(".plik.dan.", 0), 0u) << newPath;
    EXPECT_EQ(name.find(':'), std::string::npos) << newPath;
    const std::size_t drivePart = newPath.rfind("\\\\?\\", 0) == 0 ? 4 : 0;
    EXPECT_EQ(newPath.find(':', drivePart + 2), std::string::npos) << newPath;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{}); // removed with the replacement
}

// How long a refusal is waited out: a file that another program has open,
// 2 s; "access denied", which mostly stays, 0.3 s; anything else not at all.
TEST(WindowsFiles, AccessDeniedIsWaitedOutBrieflyAndAHeldFileLonger) {
    const struct {
        int code;
        unsigned long milliseconds;
    } cases[] = {{32, 2000}, {33, 2000}, {5, 300}, {2, 0}, {1176, 0}, {112, 0}};
    for (const auto &c : cases) EXPECT_EQ(momentaryPatience(c.code), c.milliseconds) << c.code;
    EXPECT_TRUE(isAccessDenied(5));
    EXPECT_FALSE(isAccessDenied(32));
}

// Controlled Folder Access as its registry settings say: on, a path in the
// user's Documents or in a folder added to its list may be refused by it;
// off or audit only, or a folder it does not protect, not.
TEST(WindowsFiles, ControlledFolderAccessIsNamedOnlyWhereItIsOnAndProtects) {
    const wchar_t *key = L"SOFTWARE\\Microsoft\\Windows Defender\\Windows Defender Exploit Guard\\Controlled Folder Access";
    HKEY settings = nullptr;
    DWORD created = 0;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings, &created),
              ERROR_SUCCESS);
    ASSERT_EQ(created, DWORD(REG_CREATED_NEW_KEY)) << "the prefix has the setting already";
    const auto setTo = [&](DWORD value) {
        ASSERT_EQ(::RegSetValueExW(settings, L"EnableControlledFolderAccess", 0, REG_DWORD,
                                   reinterpret_cast<const BYTE *>(&value), sizeof value),
                  ERROR_SUCCESS);
    };
    PWSTR documentsWide = nullptr;
    ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documentsWide)));
    std::string documents;
    for (const wchar_t *w = documentsWide; *w; ++w) documents += char(*w); // an ASCII path in Wine's prefix
    ::CoTaskMemFree(documentsWide);
    Folder elsewhere;
    const std::string inDocuments = documents + "\\ustawienia.dan";
    const std::string inDocumentsSub = documents + "/klienci/ustawienia.dan";
    const std::string outside = elsewhere.file("ustawienia.dan");

    setTo(0);
    EXPECT_FALSE(mayBeControlledFolder(inDocuments));
    setTo(2); // audit only: nothing refused
    EXPECT_FALSE(mayBeControlledFolder(inDocuments));
    setTo(1);
    EXPECT_TRUE(mayBeControlledFolder(inDocuments));
    EXPECT_TRUE(mayBeControlledFolder(inDocumentsSub));
    EXPECT_FALSE(mayBeControlledFolder(outside));
    EXPECT_FALSE(mayBeControlledFolder(documents + "Inne\\ustawienia.dan")); // a sibling whose name only starts so
    HKEY listed = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(settings, L"ProtectedFolders", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &listed, nullptr),
              ERROR_SUCCESS);
    const DWORD zero = 0;
    const std::wstring added = wideText(elsewhere.path());
    ASSERT_EQ(::RegSetValueExW(listed, added.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&zero), sizeof zero),
              ERROR_SUCCESS);
    ::RegCloseKey(listed);
    EXPECT_TRUE(mayBeControlledFolder(outside));
    ::RegCloseKey(settings);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key);
    EXPECT_FALSE(mayBeControlledFolder(inDocuments)); // not set at all: off
}

// The console of a console program goes away in the middle of a write (its
// window closed, a logoff): the system sends CTRL_CLOSE_EVENT, as it does,
// by starting the system's console control routine in the process. The
// program takes it as a second Ctrl+C, stops after the character under way,
// writes its .wynik and ends, well before the system would end it.
TEST(WindowsConsole, ClosingTheConsoleMidWriteLetsTheWriteEndWithItsResult) {
    Folder folder;
    std::string self = gSelf;
    const std::string standIn = self.substr(0, self.find_last_of("/\\") + 1) + "console_close_stand_in.exe";
    std::wstring command = L"\"" + wideText(standIn) + L"\" \"" + wideText(folder.path()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process))
        << standIn;
    ::CloseHandle(process.hThread);
    for (int i = 0; i < 3000 && !fs::exists(pathOf(folder.file("rozpoczety"))); ++i)
        if (::WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) break;
    ASSERT_TRUE(fs::exists(pathOf(folder.file("rozpoczety")))) << "the stand-in did not start its write";
    ::Sleep(300); // some characters into the write

    // What the console does when its window is closed.
    using Routine = LPTHREAD_START_ROUTINE;
    const auto ctrlRoutine =
        reinterpret_cast<Routine>(reinterpret_cast<void *>(::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
    ASSERT_NE(ctrlRoutine, nullptr);
    const ULONGLONG closed = ::GetTickCount64();
    const HANDLE thread = ::CreateRemoteThread(process.hProcess, nullptr, 0, ctrlRoutine,
                                               reinterpret_cast<void *>(std::uintptr_t(CTRL_CLOSE_EVENT)), 0, nullptr);
    ASSERT_NE(thread, nullptr) << ::GetLastError();
    ::CloseHandle(thread);

    const DWORD waited = ::WaitForSingleObject(process.hProcess, 20000);
    const ULONGLONG ended = ::GetTickCount64();
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    if (waited != WAIT_OBJECT_0) ::TerminateProcess(process.hProcess, 99);
    ::CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the stand-in did not end";
    (void)status; // the system may end it once its handler has returned
    const std::string result = readFile(folder.file("zapis.wynik"));
    EXPECT_EQ(result.rfind("przerwany po znaku ", 0), 0u) << result;
    const int character = std::atoi(result.c_str() + std::string("przerwany po znaku ").size());
    EXPECT_GT(character, 0);
    EXPECT_LT(character, 261);
    // Stopped, wrote its result (1 s) and ended, before the handler's 4.5 s.
    EXPECT_LT(ended - closed, 4000u) << "ended no sooner than the system would have ended it";
}

// Program Files comes from the system's known folders, each an existing folder.
TEST(WindowsFiles, ProgramFilesIsWhereTheSystemSaysItIs) {
    const std::vector<std::string> folders = programFilesFolders();
    ASSERT_FALSE(folders.empty());
    for (const std::string &folder : folders) EXPECT_EQ(int(pathKind(folder)), int(PathKind::Folder)) << folder;
}

// The user's own program folder, where a per-user installation goes, counts
// once it exists.
TEST(WindowsFiles, TheUsersOwnProgramFolderCountsOnceItExists) {
    const wchar_t *local = ::_wgetenv(L"LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    const std::wstring programs = std::wstring(local) + L"\\Programs";
    const bool made = ::CreateDirectoryW(programs.c_str(), nullptr) != 0;
    const std::vector<std::string> folders = programFilesFolders();
    if (made) ::RemoveDirectoryW(programs.c_str());
    EXPECT_TRUE(std::any_of(folders.begin(), folders.end(), [&](const std::string &f) {
        return ::CompareStringOrdinal(wideText(f).c_str(), -1, programs.c_str(), -1, TRUE) == CSTR_EQUAL;
    }));
}
#endif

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

#ifdef _WIN32
// The program's own marker carries its window: a second start brings that
// window forward, restored from the taskbar; a marker without a window, or
// none at all, gives nothing to bring.
TEST(Marker, ASecondStartBringsTheHoldersWindowForward) {
    Folder folder;
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"pierwsze okno", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                          nullptr, nullptr, nullptr);
    if (!window) GTEST_SKIP() << "no window can be made here (" << ::GetLastError() << ")";
    {
        InstanceMarker first;
        ASSERT_TRUE(first.acquire("zb40-test-okno", folder.path(), true));
        first.publishWindow(reinterpret_cast<std::intptr_t>(window));
        ::ShowWindow(window, SW_MINIMIZE);
        ASSERT_TRUE(::IsIconic(window));
        InstanceMarker::bringHolderForward("zb40-test-okno");
        EXPECT_FALSE(::IsIconic(window)) << "still minimised";
    }
    EXPECT_FALSE(InstanceMarker::bringHolderForward("zb40-test-okno")); // gone with its holder
    {
        InstanceMarker plain;
        ASSERT_TRUE(plain.acquire("zb40-test-bez-okna", folder.path()));
        plain.publishWindow(reinterpret_cast<std::intptr_t>(window)); // read-only: nothing goes in
        EXPECT_FALSE(InstanceMarker::bringHolderForward("zb40-test-bez-okna"));
    }
    ::DestroyWindow(window);
}
#endif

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
#ifdef _WIN32
    if (argc == 5 && std::string(argv[1]) == "--hold-file") return holdFile(argv[2], std::stoi(argv[3]), argv[4]);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// libFuzzer target for the programming history's reader and its trimming
// (built by scripts/fuzz.sh). The input is laid out as a folder: items of
// names (raw bytes, or names made like an entry's, a temporary's, a folder's,
// a link's) and contents (frames whole or cut, outcomes, raw bytes). The
// folder is read as the dialog and `zb40ctl history` read it, then trimmed.
// What must never happen: a crash or a hang, a message with a control
// character, a file that is no entry's deleted or changed, or the newest
// entry trimmed.
#include "files/ProgrammingHistory.h"

#include "FuzzCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace zb40;

using zb40fuzz::check;

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string bytes(std::size_t n) {
        std::string s;
        while (n-- > 0 && at_ < size_) s += char(data_[at_++]);
        return s;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string frame(Input &in) {
    std::string f = "DANEQAA";
    f.resize(261, '0');
    const unsigned changes = in.byte() % 8;
    for (unsigned i = 0; i < changes; ++i) f[in.byte() % 261] = char(in.byte());
    return f;
}

std::string twoDigits(unsigned n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }

std::string entryName(Input &in) {
    static const char *suffixes[] = {".frame", ".dan", ".zapis", ".wynik", ".txt", ".frame~"};
    std::string name = "20" + twoDigits(in.byte() % 100) + '-' + twoDigits(in.byte() % 14) + '-' +
                       twoDigits(in.byte() % 33) + '_' + twoDigits(in.byte() % 25) + twoDigits(in.byte() % 61) +
                       twoDigits(in.byte() % 61);
    if (const unsigned counter = in.byte() % 6; counter > 1) name += '-' + std::to_string(counter);
    name += in.byte() % 8 == 0 ? std::string("_Kowalski") : "_COM" + std::to_string(1 + in.byte() % 12);
    return name + suffixes[in.byte() % 6];
}

std::string content(Input &in) {
    static const char *outcomes[] = {"zweryfikowany\n", "brak „O”\n", "przerwany na pozycji 101\n", "niesprawdzony\n",
                                     "przerwany Ctrl+C po pozycji 261\n", "odczyt po zapisie różny\n",
                                     "przerwany końcem sesji po znaku nr 77\n"};
    switch (in.byte() % 5) {
    case 0: return frame(in);
    case 1: return frame(in).substr(0, in.byte());
    case 2: return outcomes[in.byte() % (sizeof outcomes / sizeof *outcomes)];
    case 3: return std::string(404, '\0');
    default: return in.bytes(in.byte());
    }
}

// An entry's file as the program names it; its stem; its stamp and counter for the order.
const std::regex kEntryFile(R"(^((\d{4}-\d{2}-\d{2}_\d{6})(?:-([1-9]\d{0,5}))?_COM[1-9]\d{0,2})\.(frame|dan|zapis|wynik)$)");

bool validStamp(const std::string &stamp) {
    return QDateTime::fromString(QString::fromStdString(stamp), QStringLiteral("yyyy-MM-dd_HHmmss")).isValid();
}

bool hasControl(const QString &text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

std::string read(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz-history";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    // In memory where the system has it: a folder is made and removed for every input.
    static const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/zb40-fuzz-history-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 0;
    const std::string folder = pattern;
    Input in(data, size);
    std::map<std::string, std::string> files; // regular files made: name -> content
    for (int items = 0; items < 40 && !in.empty(); ++items) {
        const unsigned kind = in.byte() % 6;
        std::string item;
        switch (kind) {
        case 0: item = in.bytes(1 + in.byte() % 24); break;
        case 1:
        case 2: item = entryName(in); break;
        case 3: item = '.' + entryName(in) + '.' + in.bytes(6); break;
        case 4: item = entryName(in); break; // a folder under an entry's name
        default: item = entryName(in); break; // a link under an entry's name
        }
        if (item.empty() || item == "." || item == ".." || item.find('/') != std::string::npos ||
            item.find('\0') != std::string::npos || item.size() > 200)
            continue;
        const std::string path = folder + '/' + item;
        if (std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found) continue;
        if (kind == 4) {
            ::mkdir(path.c_str(), 0700);
        } else if (kind == 5) {
            (void)::symlink(in.byte() % 2 ? "/nonexistent" : "/dev/null", path.c_str());
        } else {
            const std::string bytes = content(in);
            std::ofstream(path, std::ios::binary) << bytes;
            files[item] = bytes;
        }
    }

    const QString qFolder = QString::fromStdString(folder);
    // Read as the dialog and zb40ctl history read it.
    const HistoryReport report = readHistoryReport(qFolder);
    for (const QStringList &messages : {report.problems, report.notes})
        for (const QString &m : messages) check(!hasControl(m), "a message with a control character");
    check(report.problems.size() <= kNamedHistoryProblems + 1, "problems not capped");
    check(report.notes.size() <= kNamedHistoryProblems + 1, "notes not capped");
    for (const HistoryRow &row : report.rows) {
        check(row.entry.beforePath.endsWith(QStringLiteral(".frame")), "an entry without its .frame");
        for (const QString &p : row.problems) check(!hasControl(p), "a row's message with a control character");
    }

    // The entries by the program's own rule, computed here: stems with a ".frame" of any kind.
    std::map<std::string, std::pair<std::string, int>> entries; // stem -> stamp, counter
    for (const auto &item : std::filesystem::directory_iterator(folder)) {
        const std::string n = item.path().filename().string();
        std::smatch m;
        if (std::regex_match(n, m, kEntryFile) && m[4] == "frame" && validStamp(m[2]))
            entries[m[1]] = {m[2], m[3].matched ? std::stoi(m[3]) : 1};
    }
    check(report.rows.size() == entries.size(), "the list is not the entries");
    std::string newest;
    for (const auto &[stem, order] : entries)
        if (newest.empty() || order > entries[newest]) newest = stem;

    const int keep = 1 + int(in.byte() % 4);
    trimHistory(qFolder, keep, QStringList(), QDateTime::currentDateTime());

    for (const auto &[item, bytes] : files) {
        std::smatch m;
        const bool entryFile = std::regex_match(item, m, kEntryFile) && validStamp(m[2]) && entries.count(m[1]);
        if (entryFile) continue;
        check(read(folder + '/' + item) == bytes, "a file that is no entry's was deleted or changed");
    }
    if (!newest.empty())
        check(std::filesystem::symlink_status(folder + '/' + newest + ".frame").type() !=
                  std::filesystem::file_type::not_found,
              "the newest entry was trimmed");
    std::filesystem::remove_all(folder);
    return 0;
}

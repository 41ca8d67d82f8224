/*
 * Keeps the programming history as rows, with a filter, a chosen row and the choice between the
 * state before and after the write. load fills the rows and their text cells, and the filter
 * searches those cells. setFilter, choose and chooseRow move the choice only to rows that are
 * shown, and chosenFrame and changeLines read from the row that chosen() returns. changesMade
 * works on two frames alone: it decodes both, compares their settings and adds what only the raw
 * bytes reveal.
 */
#include "files/HistoryModel.h"

#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"
#include "core/SettingsAfterRead.h"
#include "core/SettingsDifferences.h"
#include "core/SettingsText.h"
#include "core/SettingsToFix.h"
#include "core/ShownText.h"

#include <QDateTime>

namespace zb40 {

namespace {

QString fromUtf8(const std::string &s) { return QString::fromStdString(s); }

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The settings a frame holds, or nothing when one of its fields has no meaning
// (`why` then names the field).
std::optional<ModuleSettings> settingsOf(const QByteArray &frame, QString *why = nullptr) {
    try {
        // Only a ConversionError means that the frame is unreadable; other exceptions pass to the
        // caller.
        return settingsAfterRead(decodeFrame(frame.toStdString()));
    } catch (const ConversionError &e) {
        if (why) *why = fromUtf8(unreadableSettings(e.where()));
        return std::nullopt;
    }
}

QString field(const QByteArray &frame, const FrameField &f) {
    // The frame's bytes are Windows-1250, so they are converted before shownText, which expects
    // UTF-8 and replaces control characters.
    return fromUtf8(shownText(utf8FromCp1250(frame.mid(qsizetype(f.offset()), qsizetype(f.width)).toStdString())));
}

// The two numbers by which an installer knows a site, as the window shows them.
struct SitePhones {
    QString customer, main;
};

std::optional<SitePhones> sitePhones(const std::optional<QByteArray> &frame) {
    if (!frame) return std::nullopt;
    const auto settings = settingsOf(*frame);
    if (!settings) return std::nullopt;
    return SitePhones{fromUtf8(shownText(TextTemplate::Phone, settings->MaskEditKlient)),
                      fromUtf8(shownText(TextTemplate::Phone, settings->MaskEdit2))};
}

QString kindText(const HistoryEntry &entry) {
    if (entry.restoredStem.isEmpty()) return QStringLiteral("programowanie");
    return QStringLiteral("przywrócenie stanu z %1").arg(HistoryModel::entryNameOfStem(entry.restoredStem));
}

const QString kNothingChanged = QStringLiteral("Programowanie niczego nie zmieniło.");

} // namespace

// The phones come from the written frame, or from the one before it when the written frame is
// absent or cannot be decoded. The list has two items even when neither helps, so load can read
// at(0) and at(1).
QStringList HistoryModel::listedPhones(const std::optional<QByteArray> &written,
                                       const std::optional<QByteArray> &before) {
    std::optional<SitePhones> phones = sitePhones(written);
    if (!phones) phones = sitePhones(before);
    return phones ? QStringList{phones->customer, phones->main} : QStringList{QString(), QString()};
}

QString HistoryModel::entryName(const HistoryEntry &entry) {
    return QStringLiteral("%1 (%2)").arg(entry.when.toString(kTimeFormat), entry.port);
}

QString HistoryModel::entryNameOfStem(const QString &stem) {
    // "2026-12-16_101502[-2]_COM3"
    const QDateTime when = QDateTime::fromString(stem.left(17), QStringLiteral("yyyy-MM-dd_HHmmss"));
    const qsizetype port = stem.lastIndexOf(QLatin1Char('_'));
    // An underscore before position 17 is the one inside the time stamp, so the stem has no port
    // and is returned as it is.
    if (!when.isValid() || port < 17) return stem;
    return QStringLiteral("%1 (%2)").arg(when.toString(kTimeFormat), stem.mid(port + 1));
}

void HistoryModel::load(const QString &folder) {
    // The same list and the same messages as `zb40ctl history`.
    HistoryReport report = readHistoryReport(folder);
    rows_.clear();
    problems_ = report.problems;
    // The folder's problem goes to the front, and the notes follow the problems.
    if (!report.folderProblem.isEmpty()) problems_.prepend(report.folderProblem);
    problems_ << report.notes;
    filter_.clear();
    state_ = State::AfterWrite;
    for (HistoryRow &read : report.rows) {
        Row row{std::move(read.entry), std::move(read.before), std::move(read.written), std::move(read.problems), {}};
        // With no written frame, no problem and no path, nothing yet explains the gap.
        // frameWritten is called only for the message of the HistoryError it may throw; its result
        // is not used.
        if (!row.written && row.problems.isEmpty() && row.entry.writtenPath.isEmpty()) {
            try {
                frameWritten(row.entry); // an old backup has none: the change view says so
            } catch (const HistoryError &e) {
                row.problems << e.message();
            }
        }
        const QStringList phones = listedPhones(row.written, row.before);
        // The cells are made once, here, and are what isShown searches, so the filter matches the
        // texts in them and not the raw entry.
        row.cells = QStringList{row.entry.when.toString(kTimeFormat), row.entry.port, kindText(row.entry),
                                writeEndText(row.entry.end), phones.at(0), phones.at(1)};
        rows_.push_back(std::move(row));
    }
    chosen_.reset();
    if (!rows_.empty()) chosen_ = 0;
}

void HistoryModel::openOn(const QString &openPort, const QString &wanted) {
    // The filter is cleared first because choose accepts only shown rows. After that the wanted
    // stem wins, then the first row with the open port, then the first row of all.
    setFilter(QString());
    if (!wanted.isEmpty() && choose(wanted)) return;
    if (!openPort.isEmpty()) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].entry.port == openPort) {
                chosen_ = i;
                return;
            }
        }
    }
    chosen_.reset();
    if (!rows_.empty()) chosen_ = 0;
}

bool HistoryModel::isShown(std::size_t row) const {
    if (row >= rows_.size()) return false;
    // Blanks around the filter are ignored, so a filter of blanks alone shows every row.
    const QString wanted = filter_.trimmed();
    if (wanted.isEmpty()) return true;
    for (const QString &cell : rows_[row].cells)
        if (cell.contains(wanted, Qt::CaseInsensitive)) return true;
    return false;
}

void HistoryModel::setFilter(const QString &text) {
    filter_ = text;
    // A choice that still passes the new filter is kept; otherwise it moves to the first shown
    // row, or to none.
    if (chosen_ && isShown(*chosen_)) return;
    chosen_.reset();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (isShown(i)) {
            chosen_ = i;
            return;
        }
    }
}

const HistoryModel::Row *HistoryModel::chosen() const {
    if (!chosen_ || !isShown(*chosen_)) return nullptr;
    return &rows_[*chosen_];
}

bool HistoryModel::choose(const QString &stem) {
    // When no shown row has this stem, the earlier choice stays and the result is false; openOn
    // then goes on to the port.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].entry.stem == stem && isShown(i)) {
            chosen_ = i;
            return true;
        }
    }
    return false;
}

void HistoryModel::chooseRow(std::optional<std::size_t> index) {
    // No index clears the choice, while an index that is out of range or filtered out leaves it as
    // it was.
    if (!index) chosen_.reset();
    else if (isShown(*index)) chosen_ = index;
}

const QByteArray *HistoryModel::chosenFrame() const {
    const Row *row = chosen();
    if (!row) return nullptr;
    const std::optional<QByteArray> &frame = state_ == State::BeforeWrite ? row->before : row->written;
    // The pointer leads into rows_, so it must not be kept across a load, which rebuilds them.
    return frame ? &*frame : nullptr;
}

bool HistoryModel::chosenFrameIsSettings() const {
    const QByteArray *frame = chosenFrame();
    return frame && settingsOf(*frame);
}

QStringList HistoryModel::changeLines() const {
    const Row *row = chosen();
    if (!row) return {};
    // A row's problems take the place of the comparison. If a frame is missing and no problem was
    // noted, the list is empty.
    if (!row->problems.isEmpty() || !row->before || !row->written) return row->problems;
    return changesMade(*row->before, *row->written);
}

QStringList HistoryModel::changesMade(const QByteArray &beforeFrame, const QByteArray &writtenFrame) {
    QStringList lines;
    QString whyBefore, whyWritten;
    const auto before = settingsOf(beforeFrame, &whyBefore);
    // Both frames are decoded before either result is tested, so two unreadable states give two
    // lines, each with its own reason.
    const auto written = settingsOf(writtenFrame, &whyWritten);
    if (!before) lines << QStringLiteral("Stanu sprzed programowania nie da się odczytać jako ustawień: %1.").arg(whyBefore);
    if (!written) lines << QStringLiteral("Stanu po programowaniu nie da się odczytać jako ustawień: %1.").arg(whyWritten);
    if (!before || !written) return lines;
    for (const std::string &line : settingsDifferences(*before, *written)) lines << fromUtf8(line);
    // What the window's settings do not show: a PIN change requested.
    const QByteArray state = writtenFrame.mid(qsizetype(frame::kState.offset()), 2);
    // A request counts as written only if this write brought it about: the state must be the PIN
    // change, and either the state or the eight bytes from kOperPIN on must differ from the
    // earlier frame. A request that was already there unchanged is not reported again.
    const bool pinRequestWritten =
        state.toStdString() == frame::kStatePinChange &&
        (beforeFrame.mid(qsizetype(frame::kState.offset()), 2) != state ||
         beforeFrame.mid(qsizetype(frame::kOperPIN.offset()), 8) != writtenFrame.mid(qsizetype(frame::kOperPIN.offset()), 8));
    if (pinRequestWritten) {
        lines << QStringLiteral("Zmiana PIN: zgłoszenie zmiany PIN-u karty SIM z %1 na %2")
                     .arg(field(writtenFrame, frame::kOperPIN), field(writtenFrame, frame::kNewPIN));
        // The module takes the new PIN only when it starts again.
        lines << QStringLiteral("Do ponownego uruchomienia modułu odczytuje go dotychczasowy PIN modułu (%1), "
                                "potem PIN %2.")
                     .arg(field(writtenFrame, frame::kModulePin), field(writtenFrame, frame::kNewPIN));
    }
    // Equal frames are settled last, so this line replaces anything gathered above. If the frames
    // differ but no line was produced, the change lies in data outside the window, and the message
    // says so instead of leaving the list empty.
    if (beforeFrame == writtenFrame) lines = QStringList{kNothingChanged};
    else if (lines.isEmpty()) lines << QStringLiteral("Programowanie zmieniło tylko dane modułu, których okno nie pokazuje.");
    return lines;
}

} // namespace zb40

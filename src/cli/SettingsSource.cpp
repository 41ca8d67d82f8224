/*
 * Turns a source argument into settings in two steps. parseSettingsSource sorts the argument into
 * module, frame file or settings file by its text alone, without touching disk or port, so
 * commands can reject a malformed one early. loadSettings then reads it: modules and frame files
 * both go through loadFrame and are decoded alike, while a settings file is loaded directly. File
 * failures leave as CommandError with kFileError.
 */
#include "cli/SettingsSource.h"

#include "cli/CommandLine.h"
#include "cli/ExitCodes.h"
#include "cli/ModuleSession.h"
#include "files/RegularFile.h"
#include "files/SettingsFile.h"
#include "files/ShownPath.h"
#include "core/ShownText.h"
#include "files/WholeFile.h"
#include "core/FrameLayout.h"
#include "core/RestoreRule.h"
#include "core/ParameterFrame.h"
#include "core/PolishPlural.h"
#include "core/SettingsAfterRead.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace zb40::cli {

SettingsSource parseSettingsSource(const QString &command, const QString &argument) {
    // At least two letters are required before the colon, so a Windows path such as "C:\a.dan" is
    // not taken for a kind of source.
    static const QRegularExpression kindPrefix(QStringLiteral("^([A-Za-z]{2,}):(.*)$"));
    const QRegularExpressionMatch kind = kindPrefix.match(argument);
    if (kind.hasMatch() && kind.captured(1).compare(QLatin1String("com"), Qt::CaseInsensitive) == 0)
        return {SettingsSource::Kind::Module, {}, parsePortNumber(command, kind.captured(2))};
    // Any other prefix is refused instead of being tried as a file name. "./ab:c" gets past the
    // pattern because it does not start with letters.
    if (kind.hasMatch())
        throw usageError(command, QStringLiteral("nieznane źródło ustawień „%1”: źródłem jest plik ustawień .dan, "
                                                 "stan modułu z historii (.frame albo .zapis) albo moduł com:N "
                                                 "(plik o takiej nazwie: „./%1”)")
                                      .arg(QString::fromStdString(shownText(argument.toStdString()))));
    // The ending alone decides, in upper or lower case; every other name is taken for a settings
    // file.
    const bool frame = argument.endsWith(QLatin1String(".frame"), Qt::CaseInsensitive) ||
                       argument.endsWith(QLatin1String(".zapis"), Qt::CaseInsensitive);
    return {frame ? SettingsSource::Kind::Frame : SettingsSource::Kind::File, argument, 0};
}

namespace {

QByteArray checkedFrameFile(const QString &path) {
    FileStart start;
    try {
        // The limit of one byte past a frame keeps a large file with the wrong ending from being
        // read whole.
        start = readFileStart(path, kFrameLength + 1);
    } catch (const FileFailure &failure) {
        throw CommandError(kFileError, QStringLiteral("Nie można odczytać pliku %1: %2")
                                           .arg(shownPath(path), failure.reason()));
    }
    std::optional<std::string> problem;
    // The length is tested first, so savedFrameProblem is given only text as long as a frame.
    // Either problem is worded to follow the colon in the message below.
    if (start.size != qint64(kFrameLength))
        problem = "ma " + countedNoun(start.size, kCharacters) + " zamiast " + std::to_string(kFrameLength);
    else
        problem = savedFrameProblem(start.bytes.toStdString());
    if (problem)
        throw CommandError(kFileError, QStringLiteral("Pliku %1 nie da się pokazać jako ustawień modułu ZB40: %2.\n"
                                                          "Pokazać można plik .frame albo .zapis z historii programowania.")
                                           .arg(shownPath(path), QString::fromStdString(*problem)));
    return start.bytes;
}

} // namespace

// Meant for modules and frame files: any kind but Module is checked as a frame file. The PIN
// matters only for a module, whose session is a temporary that ends with this statement.
QByteArray loadFrame(const SettingsSource &source, Console &console, const QString &pin) {
    if (source.kind == SettingsSource::Kind::Module) return ModuleSession(source.port, console).readFrame(pin);
    return checkedFrameFile(source.path);
}

ModuleSettings loadSettings(const SettingsSource &source, Console &console, const QString &pin) {
    // settingsAfterRead is applied to saved frames too, so a state from the history shows as it
    // would after reading the module.
    if (source.kind != SettingsSource::Kind::File)
        return settingsAfterRead(decodeFrame(loadFrame(source, console, pin).toStdString()));
    const QString &path = source.path;
    try {
        // Catches directories and the like; a path that does not exist passes and is left to
        // loadSettingsFile. Thrown inside the try, so it ends in the same catch as the loading
        // errors.
        const QFileInfo info(path);
        if (info.exists() && !info.isFile())
            throw SettingsFileError(SettingsFileError::Operation::Load, path, QStringLiteral("to nie jest zwykły plik"));
        const RecordReading reading = loadSettingsFile(path);
        // A short file is not an error: the user is told how much it held, and the settings are
        // still returned. For a file of 300 bytes the note gives 300 out of kRecordSize.
        if (!reading.complete)
            console.message(QStringLiteral("uwaga: plik ustawień %1 jest niepełny\n"
                                           "(%2 z %3 bajtów), zapewne z wcześniejszej wersji programu.\n"
                                           "Wczytano, co zawiera; pozostałe pola są puste, listy na pierwszej\n"
                                           "pozycji, pola wyboru niezaznaczone, jak po wczytaniu w oknie programu.")
                                .arg(shownPath(path))
                                .arg(qMin<qint64>(info.size(), qint64(kRecordSize)))
                                .arg(kRecordSize));
        return reading.settings;
    } catch (const SettingsFileError &e) {
        throw CommandError(kFileError, e.message());
    }
}

} // namespace zb40::cli

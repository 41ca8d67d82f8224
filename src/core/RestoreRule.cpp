/*
 * Judges a saved frame, or settings about to be programmed, against what the module holds now.
 * Frames are compared as raw characters, since a write that broke off leaves a mixture of two
 * frames. Decoded settings are compared in the form the module stores, through stored(). An empty
 * text or list from these functions means no objection. Two constant tables, one of frame fields
 * and one of settings members, carry the same two labels and drive the loops, so the order of the
 * tables is the order of the results.
 */
#include "core/RestoreRule.h"

#include "core/ConversionError.h"
#include "core/Cp1250.h"
#include "core/FieldEncoding.h"
#include "core/FrameLayout.h"
#include "core/ParameterFrame.h"
#include "core/PolishPlural.h"
#include "core/SettingsToFix.h"
#include "core/ShownText.h"

namespace zb40 {

// The length is tested first, so the later tests work on a whole frame; an empty text yields "ma 0
// znaków zamiast 261".
std::optional<std::string> savedFrameProblem(std::string_view saved) {
    if (saved.size() != kFrameLength)
        return "ma " + countedNoun(static_cast<long long>(saved.size()), kCharacters) + " zamiast " +
               std::to_string(kFrameLength);
    if (saved.substr(0, frame::kDataTag.size()) != frame::kDataTag)
        return std::string("nie zaczyna się od „DANE”");
    try {
        // The decoded result is dropped; what counts is whether decoding throws.
        decodeFrame(std::string(saved));
    } catch (const ConversionError &e) {
        return unreadableSettings(e.where());
    }
    return std::nullopt;
}

bool holdsUnsentPositionsOf(std::string_view current, std::string_view saved) {
    // Guards substr(tail) below, which throws when the text is shorter than tail.
    if (current.size() != kFrameLength || saved.size() != kFrameLength) return false;
    // 1-5 before the first position sent, 260-261 after the last.
    const std::size_t head = frame::kFirstSentPosition - 1;
    // Positions count from 1 and indexes from 0, so the last sent position, 259, is also the index
    // of position 260.
    const std::size_t tail = frame::kLastSentPosition;
    return current.substr(0, head) == saved.substr(0, head) && current.substr(tail) == saved.substr(tail);
}

} // namespace zb40

namespace zb40 {

namespace {

struct SiteField {
    const FrameField &field;
    std::string_view label;
};

const SiteField kSiteFields[] = {{frame::kMaskEditKlient, "Tel. klienta"},
                                 {frame::kMaskEdit2, "Główny tel. progr."}};

bool olderFirmware(std::string_view frameText) {
    if (frameText.size() != kFrameLength) return false;
    try {
        return field::isOldFirmware(field::readVersion(frameText.substr(frame::kVersion.offset(), frame::kVersion.width),
                                         frame::kVersion));
    } catch (const ConversionError &) {
        // An unreadable version counts as not old, so the number can still be shown.
        return false;
    }
}

// The number as the window shows it, control characters replaced.
std::string shownNumber(std::string_view frameText, const FrameField &field) {
    if (frameText.size() < field.offset() + field.width) return "(brak)";
    const std::string chars(frameText.substr(field.offset(), field.width));
    return shownText(field::readPhoneNumber(chars, olderFirmware(frameText)));
}

bool sameAtEachPosition(std::string_view current, std::string_view before, std::string_view written,
                        const FrameField &field) {
    if (current.size() != kFrameLength || before.size() != kFrameLength) return false;
    // With 500100206 before and 606000001 written, 600100206 passes: its first digit comes from
    // the write, the rest from before. A first digit of 7 would fail.
    for (std::size_t i = field.offset(); i < field.offset() + field.width; ++i) {
        const bool fromBefore = current[i] == before[i];
        // Without a whole written frame, only the characters of `before` can match.
        const bool fromWritten = written.size() == kFrameLength && current[i] == written[i];
        if (!fromBefore && !fromWritten) return false;
    }
    return true;
}

} // namespace

std::vector<SiteNumberDifference> siteNumberDifferences(std::string_view current, std::string_view before,
                                                        std::string_view written) {
    std::vector<SiteNumberDifference> differences;
    for (const SiteField &site : kSiteFields) {
        // A `current` or `before` of the wrong length matches nothing, so both numbers are then
        // listed.
        if (sameAtEachPosition(current, before, written, site.field)) continue;
        differences.push_back({std::string(site.label), shownNumber(current, site.field),
                               shownNumber(before, site.field),
                               written.empty() ? std::string() : shownNumber(written, site.field)});
    }
    return differences;
}

std::string describeDifference(const SiteNumberDifference &d) {
    std::string text = d.label + ": w module " + d.module + ", we wpisie " + d.before;
    // The numbers went through shownText in shownNumber, so they are joined here as they are.
    if (!d.written.empty() && d.written != d.before)
        text += " (przed programowaniem) lub " + d.written + " (po programowaniu)";
    return text;
}

} // namespace zb40

namespace zb40 {

namespace {

struct SiteSetting {
    std::string ModuleSettings::*number;
    std::string_view label;
};

const SiteSetting kSiteSettings[] = {{&ModuleSettings::MaskEditKlient, "Tel. klienta"},
                                     {&ModuleSettings::MaskEdit2, "Główny tel. progr."}};

// The nine characters the module stores for a number.
std::string stored(const std::string &number) { return field::writePhoneNumber(number, false); }

// Nine blanks or nine zeros ("+48000000000" as stored) count as no site.
bool holdsSiteNumber(const std::string &number) {
    const std::string chars = stored(number);
    return chars.find_first_not_of(' ') != std::string::npos && chars != "000000000";
}

} // namespace

std::vector<SiteNumberChange> otherSiteNumbers(const ModuleSettings &module, const ModuleSettings &settings) {
    bool holdsSite = false;
    // One number is enough to mark a site; a change of the other, still empty one is then reported
    // too.
    for (const SiteSetting &site : kSiteSettings) holdsSite = holdsSite || holdsSiteNumber(module.*site.number);
    std::vector<SiteNumberChange> changes;
    if (!holdsSite) return changes;
    for (const SiteSetting &site : kSiteSettings) {
        if (stored(module.*site.number) == stored(settings.*site.number)) continue;
        changes.push_back({std::string(site.label), module.*site.number, settings.*site.number});
    }
    return changes;
}

bool sameSiteNumbers(const ModuleSettings &a, const ModuleSettings &b) {
    for (const SiteSetting &site : kSiteSettings)
        if (stored(a.*site.number) != stored(b.*site.number)) return false;
    return true;
}

std::string describeChange(const SiteNumberChange &change, std::string_view where) {
    return change.label + ": w module " + shownText(change.module) + ", " + std::string(where) + " " +
           shownText(change.settings);
}

} // namespace zb40

// libFuzzer target for the reader of "zb40ctl set"'s NAME=VALUE (built by
// scripts/fuzz.sh). The input's first byte says how many of the next bytes
// make a settings record (any bytes, as a file may hold them); the rest is one
// NAME=VALUE. What must hold:
//  - a refusal is a SettingsInputError whose message names the setting (or,
//    for a name that is none, quotes it) and holds no control character, and
//    the settings are left as they were;
//  - an accepted value changes nothing but the fields of its line (and the
//    SMS centre, which a network newly chosen fills in, as in the window),
//    and the line, as the window then shows it, set again changes nothing.
#include "core/SettingsInput.h"
#include "core/SettingsRecord.h"
#include "core/SettingsText.h"
#include "core/ShownText.h"

#include "FuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace zb40;

using zb40fuzz::check;

bool hasControl(const std::string &text) { return shownText(text) != text; }

bool sameField(const ModuleSettings &a, const ModuleSettings &b, const FieldDescription &f) {
    return std::visit([&](auto member) { return a.*member == b.*member; }, f.member);
}

// The fields that setting `target` may change.
bool mayChange(const SettingsTarget &target, const FieldDescription &f) {
    for (const FieldDescription &t : target.fields) {
        if (&t == &f) return true;
        // One radio button set by its name clears the others of its group.
        if (t.kind == FieldKind::Choice && f.kind == FieldKind::Choice && t.group == f.group) return true;
    }
    const bool network = target.fields.front().kind == FieldKind::Choice && target.fields.front().group == SettingsGroup::ModuleData;
    return network && f.name == "MaskEdit1";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t recordBytes = std::min<std::size_t>(data[0] * 2u, size - 1);
    const ModuleSettings before = decodeRecord(data + 1, recordBytes).settings;
    const std::string assignment(reinterpret_cast<const char *>(data + 1 + recordBytes), size - 1 - recordBytes);
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) return 0;
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);

    SettingsTarget target;
    try {
        target = findSettingsTarget(name);
    } catch (const SettingsInputError &e) {
        const std::string message = e.what();
        check(!message.empty(), "an empty message for an unknown name");
        check(!hasControl(message), "a control character in the message for a name");
        return 0;
    }
    check(!target.fields.empty(), "a target without fields");

    ModuleSettings after = before;
    try {
        setShownValue(after, target, value);
    } catch (const SettingsInputError &e) {
        const std::string message = e.what();
        check(message.rfind(target.label + ": ", 0) == 0, "a refusal that does not name the setting");
        check(!hasControl(message), "a control character in a refusal");
        check(after == before, "a refused value changed the settings");
        return 0;
    }
    for (const FieldDescription &f : settingsDescription())
        if (!mayChange(target, f)) check(sameField(before, after, f), "a value changed another setting");

    // The line as the window shows it now, set again, changes nothing (one
    // radio button named alone is left out: its group's line shows a caption).
    if (target.wholeLine || target.fields.front().kind != FieldKind::Choice) {
        const std::string label = settingLabel(target.fields.front());
        int lines = 0;
        for (const ShownParameter &p : shownParameters(after)) {
            std::string shownLabel = p.label;
            while (!shownLabel.empty() && (shownLabel.back() == ':' || shownLabel.back() == ' ')) shownLabel.pop_back();
            if (shownLabel != label) continue;
            ++lines;
            const SettingsTarget line = findSettingsTarget(p.label);
            ModuleSettings again = after;
            try {
                setShownValue(again, line, p.value);
            } catch (const SettingsInputError &) {
                check(false, "a value as the window shows it is refused");
            }
            check(again == after, "a value as the window shows it, set again, changed the settings");
        }
        check(lines == 1, "the setting is not on one line of its own");
    }
    return 0;
}

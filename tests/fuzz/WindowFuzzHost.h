#pragma once
// One real main window for a whole fuzzing run, offscreen, in a program folder
// of its own (no default.dan), reset to the design defaults before every input
// so that one input never sees another's values.
#include "WindowRoundTripRules.h"

#include "app/TForm1.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "core/ModuleSettingsFields.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace zb40fuzz {

inline void check(bool ok, const std::string &what) {
    if (ok) return;
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Every field whose value differs, one line each ("" when none does).
inline std::string differences(const zb40::ModuleSettings &got, const zb40::ModuleSettings &want) {
    std::string out;
    const auto compare = [&](const auto &fields) {
        for (const auto &f : fields)
            if (got.*f.member != want.*f.member) out += "\n  " + std::string(f.name) + " differs";
    };
    compare(zb40::kTextFields);
    compare(zb40::kListFields);
    compare(zb40::kFlagFields);
    compare(zb40::kChoiceFields);
    if (out.empty() && !(got == want)) out = "\n  a field no table lists";
    return out;
}

// The rules between the controls that every command keeps: OperPIN and NewPIN
// enabled exactly with "Zmiana PIN", the Pk2 buttons exactly without the
// fault box, "bez potw." except for the SMS test kinds.
inline std::string brokenControlRule(const zb40::TForm1 &w) {
    if (w.OperPIN->isEnabled() != w.CheckBox1->value() || w.NewPIN->isEnabled() != w.CheckBox1->value())
        return "PIN 2 / PIN 3 enabled without Zmiana PIN";
    if (w.RadioButton3->isEnabled() == w.CheckBox2->value() || w.RadioButton4->isEnabled() == w.CheckBox2->value())
        return "Pk2 buttons enabled against the fault box";
    const int kind = w.RodzTest->index();
    if (w.CheckBox3->isEnabled() != (kind != 0 && kind != 2)) return "bez potw. enabled against the test kind";
    return "";
}

class WindowHost {
public:
    WindowHost() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // A runtime folder of its own: the single-instance marker of one run
        // never meets another's (or a program's) on this machine.
        check(runtime_.isValid(), "temporary runtime folder");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        static int argc = 1;
        static char name[] = "zb40-window-fuzz";
        static char *argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        check(folder_.isValid(), "temporary program folder");
        window_ = std::make_unique<zb40::TForm1>(folder_.path());
    }

    // The window at its design defaults, with the network button `before` checked.
    zb40::TForm1 &reset(zb40test::window_rules::Prior before) {
        using zb40test::window_rules::Prior;
        zb40::TForm1 &w = *window_;
        w.applySettings(zb40::ModuleSettings{}, zb40::SettingsScope::Everything);
        if (before == Prior::Plus) w.RadioPLUS->setValue(true);
        if (before == Prior::Idea) w.RadioIDEA->setValue(true);
        if (before == Prior::Era) w.RadioERA->setValue(true);
        return w;
    }

private:
    QTemporaryDir runtime_;
    std::unique_ptr<QApplication> app_;
    QTemporaryDir folder_;
    std::unique_ptr<zb40::TForm1> window_;
};

inline WindowHost &host() {
    static WindowHost *h = new WindowHost; // lives to the end of the run
    return *h;
}

} // namespace zb40fuzz

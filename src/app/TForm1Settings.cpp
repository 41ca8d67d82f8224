// The window as the commands see it: the settings read from and laid into the
// controls through the map of SettingsControls.h, the status panels and the
// caption.
#include "app/TForm1.h"

#include "app/AppTitles.h"
#include "app/SettingsControls.h"

#include <QLabel>

#include <algorithm>
#include <initializer_list>

namespace zb40 {

namespace {

// The fields that belong to the installer's session with one module: neither
// a module read nor a settings file carries them.
bool isSessionField(std::string ModuleSettings::*member) {
    return member == &ModuleSettings::OldPIN || member == &ModuleSettings::OperPIN ||
           member == &ModuleSettings::NewPIN;
}
bool isSessionField(bool ModuleSettings::*member) { return member == &ModuleSettings::CheckBox1; }
bool isSessionField(int ModuleSettings::*) { return false; }

// Set by applySettings at their own step, after the controls their value
// depends on.
bool hasItsOwnStep(std::string ModuleSettings::*member) { return member == &ModuleSettings::MaskEdit1; }
bool hasItsOwnStep(bool ModuleSettings::*member) { return member == &ModuleSettings::CheckBox2; }
bool hasItsOwnStep(int ModuleSettings::*) { return false; }

// Sets the buttons of one group in its order: a checked one clears the others
// (its reaction runs if it was not checked), a cleared one runs nothing.
template <class Group>
void applyGroup(TForm1 &w, const Group &group, const ModuleSettings &s) {
    for (const auto &f : group) writeControl(w, f, s);
}

template <class Group>
bool anyChecked(const Group &group, const ModuleSettings &s) {
    return std::any_of(group.begin(), group.end(), [&s](const auto &f) { return s.*f.member; });
}

} // namespace

ModuleSettings TForm1::settings() const {
    ModuleSettings s;
    forEachControlField([this, &s](const auto &f) { readControl(*this, f, s); });
    return s;
}

void TForm1::applySettings(const ModuleSettings &s, SettingsScope scope) {
    shownModuleVersion_.clear(); // a frame's reading sets it again after this
    const bool everything = scope == SettingsScope::Everything;
    // The texts, lists and check boxes that no reaction depends on.
    const auto plain = [&](const auto &table) {
        for (const auto &f : table)
            if (!hasItsOwnStep(f.member) && (everything || !isSessionField(f.member))) writeControl(*this, f, s);
    };
    plain(kTextControls);
    plain(kListControls);
    plain(kFlagControls);
    // The relays, then CheckBox2: its reaction enables or disables the Pk2
    // buttons and leaves their choice as just set.
    applyGroup(*this, kRelayPk1Buttons, s);
    applyGroup(*this, kRelayPk2Buttons, s);
    CheckBox2->setValue(s.CheckBox2);
    // The network, then MaskEdit1: a network button that becomes checked puts
    // its own SMS centre into MaskEdit1, and the number given here must stay.
    if (scope != SettingsScope::ModuleFrame || anyChecked(kNetworkButtons, s)) applyGroup(*this, kNetworkButtons, s);
    MaskEdit1->setValue(QString::fromStdString(s.MaskEdit1));
    // Setting RodzTest ran no reaction: CheckBox3 follows the test kind now.
    RodzTestChange();
}

void TForm1::setStatusText(int panel, const QString &text) {
    if (panel < 0 || panel >= kStatusPanels) return;
    StatusPanels[panel]->setText(text);
    emit statusTextChanged(panel, text);
}

QString TForm1::statusText(int panel) const {
    if (panel < 0 || panel >= kStatusPanels) return {};
    return StatusPanels[panel]->text();
}

QString TForm1::captionForFile(const QString &path) {
    // The file name without its folder. On Windows the folder ends at the last
    // "\", "/" or drive colon; elsewhere only "/" ends a folder, and ':' and
    // '\' are ordinary characters of a file name.
#ifdef Q_OS_WIN
    const std::initializer_list<QChar> separators{QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')};
#else
    const std::initializer_list<QChar> separators{QLatin1Char('/')};
#endif
    qsizetype cut = -1;
    for (QChar sep : separators) cut = std::max(cut, path.lastIndexOf(sep));
    return kCaptionPrefix + path.mid(cut + 1) + QLatin1Char(')');
}

void TForm1::setCaptionFromFile(const QString &path) { setWindowTitle(captionForFile(path)); }

} // namespace zb40

// The window as the commands see it: the settings read through the field
// operations, the status panels and the caption.
#include "app/TForm1.h"

#include "app/AppTitles.h"
#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "frame/ModuleSettingsFields.h"

#include <QLabel>

#include <algorithm>
#include <initializer_list>

namespace zb40 {

ModuleSettings TForm1::settings() const {
    ModuleSettings s;
    for (std::size_t i = 0; i < kTextFields.size(); ++i) s.*(kTextFields[i].member) = textFields_[i]->value().toStdString();
    for (std::size_t i = 0; i < kListFields.size(); ++i) s.*(kListFields[i].member) = listFields_[i]->index();
    for (std::size_t i = 0; i < kFlagFields.size(); ++i) s.*(kFlagFields[i].member) = flagFields_[i]->value();
    for (std::size_t i = 0; i < kChoiceFields.size(); ++i) s.*(kChoiceFields[i].member) = choiceFields_[i]->value();
    return s;
}

void TForm1::applyDesignDefaults() {
    // The design defaults are those of ModuleSettings, laid into the controls
    // before any reaction is connected.
    const ModuleSettings d;
    for (std::size_t i = 0; i < kTextFields.size(); ++i)
        textFields_[i]->setValue(QString::fromStdString(d.*(kTextFields[i].member)));
    for (std::size_t i = 0; i < kListFields.size(); ++i) listFields_[i]->setIndex(d.*(kListFields[i].member));
    for (std::size_t i = 0; i < kFlagFields.size(); ++i) flagFields_[i]->setValue(d.*(kFlagFields[i].member));
    for (std::size_t i = 0; i < kChoiceFields.size(); ++i) choiceFields_[i]->setValue(d.*(kChoiceFields[i].member));
}

void TForm1::setStatusText(int panel, const QString &text) {
    if (panel < 0 || panel >= kStatusPanels) return;
    StatusPanels[panel]->setText(text);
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

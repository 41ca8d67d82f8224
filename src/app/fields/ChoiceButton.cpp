#include "app/fields/ChoiceButton.h"

namespace zb40 {

void ChoiceButton::setValue(bool checked) {
    if (checked) {
        setChecked(true);
        return;
    }
    if (!isChecked()) return;
    // An auto-exclusive button cannot be unchecked while it is exclusive.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

void ChoiceButton::clearGroup(QWidget *container) {
    if (!container) return;
    for (ChoiceButton *b : container->findChildren<ChoiceButton *>(Qt::FindDirectChildrenOnly)) b->setValue(false);
}

} // namespace zb40

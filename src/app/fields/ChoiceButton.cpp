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

} // namespace zb40

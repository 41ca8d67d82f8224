#pragma once
// Exclusive choice: a radio button, exclusive with the other buttons of the
// same parent widget. Reactions bind to toggled(true) only: they run when the
// button becomes checked (installer or code), never on re-checking it or on
// clearing it.
#include <QRadioButton>

namespace zb40 {

class ChoiceButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

    bool value() const { return isChecked(); }
    // true: checks this button, clearing the others of its group (its reaction
    // runs if it was not checked). false: clears this button alone; no reaction.
    void setValue(bool checked);
};

} // namespace zb40

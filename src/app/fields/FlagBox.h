#pragma once
// Flag: a check box. Reactions bind to toggled(), so they run after every
// change of its state, by the installer or by code; setting the state it
// already has runs nothing.
#include <QCheckBox>

namespace zb40 {

class FlagBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    bool value() const { return isChecked(); }
    void setValue(bool checked) { setChecked(checked); }
};

} // namespace zb40

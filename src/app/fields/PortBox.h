#pragma once
// The port box: an editable drop-down list of the entries "1" … "8". Only the
// position of the selected entry counts; text typed into the box is never read
// as a number, and typing leaves no entry selected (index -1), as in a list
// whose typed text matches no entry. Enter adds no entry.
#include <QComboBox>

namespace zb40 {

class PortBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortBox(QWidget *parent = nullptr);

    int index() const { return currentIndex(); }
    void setIndex(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }
};

} // namespace zb40

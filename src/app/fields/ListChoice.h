#pragma once
// List choice: a drop-down list of fixed items that admits no typed text. Its
// value is the 0-based index of the selected item, -1 for no selection.
// Setting it from code runs no reaction: reactions bind to activated(),
// which only the installer's choice emits.
#include <QComboBox>
#include <QStringList>

namespace zb40 {

class ListChoice : public QComboBox {
    Q_OBJECT
public:
    explicit ListChoice(const QStringList &items, QWidget *parent = nullptr);

    int index() const { return currentIndex(); }
    // An index outside the list leaves no item selected (-1), without error.
    void setIndex(int index);
};

} // namespace zb40

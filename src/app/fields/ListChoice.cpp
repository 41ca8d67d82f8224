/*
 * Fills the list at construction and turns an index outside it into -1, no selection.
 */
#include "app/fields/ListChoice.h"

namespace zb40 {

ListChoice::ListChoice(const QStringList &items, QWidget *parent) : QComboBox(parent) {
    setEditable(false);
    addItems(items);
    setMaxVisibleItems(16);
}

void ListChoice::setIndex(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

} // namespace zb40

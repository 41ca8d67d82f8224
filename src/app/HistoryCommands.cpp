// "Historia…" (ButtonHistoriaClick): the dialog of the programming history.
// Its restore is a module command (ModuleCommands.cpp).
#include "app/TForm1.h"

#include "app/HistoryDialog.h"

namespace zb40 {

HistoryDialog *TForm1::historyDialog() {
    if (!historyDialog_) historyDialog_ = new HistoryDialog(this);
    return historyDialog_;
}

void TForm1::ButtonHistoriaClick() { openHistory(); }

void TForm1::openHistory(const QString &stem) {
    HistoryDialog *dialog = historyDialog();
    dialog->reload(stem);
    dialog->exec();
}

} // namespace zb40

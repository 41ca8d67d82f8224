#pragma once
// The box that follows a write that may have changed the module, as the
// installer reads it.
#include <QString>

namespace zb40test {

inline const QString kStateBeforeInHistoryBox = QString::fromUtf8(
    "Stan modułu sprzed tego programowania jest w historii programowania. Przywrócisz go w oknie "
    "„Historia…” przyciskiem „Przywróć stan sprzed programowania”.\n\n"
    "Moduł może jeszcze czekać na dalszą część programowania i uznać następne znaki za jej ciąg dalszy. "
    "Przed następnym poleceniem odczekaj kilka sekund albo wyłącz i włącz moduł.");

inline const QString kStateBeforeNotKeptBox = QString::fromUtf8(
    "Stanu modułu sprzed tego programowania nie udało się zapisać w historii programowania.\n\n"
    "Moduł może jeszcze czekać na dalszą część programowania i uznać następne znaki za jej ciąg dalszy. "
    "Przed następnym poleceniem odczekaj kilka sekund albo wyłącz i włącz moduł.");

} // namespace zb40test

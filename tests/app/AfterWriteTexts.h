#pragma once
// The box that follows a write that may have changed the module, as the
// installer reads it.
#include <QString>

namespace zb40test {

inline const QString kStateBeforeInHistoryBox = QString::fromUtf8(
    "Stan modułu sprzed tego programowania jest w historii programowania: przywrócisz go w oknie "
    "„Historia…” przyciskiem „Przywróć stan sprzed zapisu”.\n\n"
    "Przed następnym poleceniem odczekaj kilka sekund albo wyłącz i włącz moduł: moduł może jeszcze czekać na "
    "dalszą część zapisu i wziąć następne znaki za dane.");

inline const QString kStateBeforeNotKeptBox = QString::fromUtf8(
    "Stanu modułu sprzed tego zapisu nie udało się zapisać w historii programowania.\n\n"
    "Przed następnym poleceniem odczekaj kilka sekund albo wyłącz i włącz moduł: moduł może jeszcze czekać na "
    "dalszą część zapisu i wziąć następne znaki za dane.");

} // namespace zb40test

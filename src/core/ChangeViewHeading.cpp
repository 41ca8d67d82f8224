/*
 * Maps the way a write ended to the title and caution above its list of changes. Only a verified
 * write is said to have made the changes, and only a write without a ready answer suppresses the
 * list.
 */
#include "core/ChangeViewHeading.h"

namespace zb40 {

namespace {

const std::string kIntended = "Zmiany zamierzone tym programowaniem:";

} // namespace

ChangeViewHeading changeViewHeading(const WriteEnd &end) {
    // There is no default label, so a compiler can warn when a new kind is left out. Unknown
    // leaves the switch and shares the final return with any unlisted value, which gets the most
    // careful wording.
    switch (end.kind) {
    case WriteEnd::Verified: return {"Zmiany wprowadzone tym programowaniem:", "", true};
    case WriteEnd::NoReadyAnswer:
        return {"Programowanie niczego nie zmieniło: moduł nie zgłosił gotowości, nic do niego nie wysłano.", "",
                false};
    case WriteEnd::CharacterTimedOut:
    case WriteEnd::Stopped:
    case WriteEnd::SessionEnded:
    case WriteEnd::LineLost:
        return {kIntended, "Programowanie zostało przerwane: moduł może zawierać tylko część tych zmian.", true};
    case WriteEnd::ReadBackDiffers:
        return {kIntended,
                "Odczyt po programowaniu różnił się od wysłanych danych: moduł może zawierać tylko część tych zmian.",
                true};
    case WriteEnd::Unverified:
        return {kIntended,
                "Programowania nie sprawdzono odczytem: moduł potwierdził każdy znak, ale może zawierać tylko "
                "część tych zmian.",
                true};
    case WriteEnd::Unknown: break;
    }
    return {kIntended, "Wynik programowania jest nieznany: moduł może zawierać te zmiany, część z nich albo żadnej.",
            true};
}

} // namespace zb40

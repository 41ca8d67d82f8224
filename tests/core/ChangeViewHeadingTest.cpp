// How the list of a history entry's changes is headed, for every way a write ends.
#include "core/ChangeViewHeading.h"

#include <gtest/gtest.h>

namespace {

using namespace zb40;

// Of the eight ends, Verified alone gets the title that calls the changes made. The six that share
// `intended` must each carry a caution, since the module may hold all, some or none of them.
TEST(ChangeViewHeadingTest, OnlyAVerifiedWriteClaimsItsChangesAsMade) {
    // The cases below keep c_str() pointers into this string, so it must be declared before them
    // and stay unmodified while they are in use.
    const std::string intended = "Zmiany zamierzone tym programowaniem:";
    struct Case {
        WriteEnd end;
        const char *title;
        const char *caution;
        bool listsChanges;
    };
    // CharacterTimedOut with 101, Stopped with 57 and LineLost with 0 expect the same caution, so
    // the number beside the kind must not alter the heading. NoReadyAnswer lists no changes
    // because nothing was sent.
    const Case cases[] = {
        {{WriteEnd::Verified, 0}, "Zmiany wprowadzone tym programowaniem:", "", true},
        {{WriteEnd::NoReadyAnswer, 0},
         "Programowanie niczego nie zmieniło: moduł nie zgłosił gotowości, nic do niego nie wysłano.", "", false},
        {{WriteEnd::CharacterTimedOut, 101}, intended.c_str(),
         "Programowanie zostało przerwane: moduł może zawierać tylko część tych zmian.", true},
        {{WriteEnd::Stopped, 57}, intended.c_str(),
         "Programowanie zostało przerwane: moduł może zawierać tylko część tych zmian.", true},
        {{WriteEnd::LineLost, 0}, intended.c_str(),
         "Programowanie zostało przerwane: moduł może zawierać tylko część tych zmian.", true},
        {{WriteEnd::ReadBackDiffers, 0}, intended.c_str(),
         "Odczyt po programowaniu różnił się od wysłanych danych: moduł może zawierać tylko część tych zmian.", true},
        {{WriteEnd::Unverified, 0}, intended.c_str(),
         "Programowania nie sprawdzono odczytem: moduł potwierdził każdy znak, ale może zawierać tylko część tych "
         "zmian.",
         true},
        {{WriteEnd::Unknown, 0}, intended.c_str(),
         "Wynik programowania jest nieznany: moduł może zawierać te zmiany, część z nich albo żadnej.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.end.kind));
        const ChangeViewHeading heading = changeViewHeading(c.end);
        EXPECT_EQ(heading.title, c.title);
        EXPECT_EQ(heading.caution, c.caution);
        EXPECT_EQ(heading.listsChanges, c.listsChanges);
    }
}

} // namespace

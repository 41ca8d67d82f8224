/*
 * Builds the item texts afresh on each call. Their order carries the meaning, since a choice is
 * known by its index: index 4 is "5" in oneTo99(), "10" in even2To198() and "4" in hours().
 */
#include "app/fields/ItemLists.h"

namespace zb40::items {

QStringList oneTo99() {
    QStringList l;
    for (int i = 1; i <= 99; ++i) l << QString::number(i);
    return l;
}

QStringList even2To198() {
    QStringList l;
    for (int i = 2; i <= 198; i += 2) l << QString::number(i);
    return l;
}

QStringList hours() {
    QStringList l;
    // Both ends count, so there are 25 items.
    for (int i = 0; i <= 24; ++i) l << QString::number(i);
    return l;
}

QStringList quarters() { return {QStringLiteral("00"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("45")}; }

QStringList testKinds() {
    return {QStringLiteral("SMS (res)"), QStringLiteral("CLIP (res)"), QStringLiteral("SMS"), QStringLiteral("CLIP")};
}

QStringList testTypes() { return {QStringLiteral("Stały kod"), QStringLiteral("Pomiar mocy")}; }

} // namespace zb40::items

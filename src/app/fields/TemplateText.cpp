/*
 * Keeps a masked box's text as a fixed row of literal and input positions, built once from a
 * pattern. Commands write through layIn, which ignores a position's class, and typing goes through
 * type, which obeys it; both change input positions only. A space marks an empty position
 * throughout. Drawing replaces held characters one for one, so a cursor position means the same in
 * the held and the drawn text.
 */
#include "app/fields/TemplateText.h"

#include <algorithm>

namespace zb40 {
namespace {

const QChar kEmpty = QLatin1Char(' ');

struct TemplateInfo {
    const char *pattern; // '9' a digit, 'x' any character, anything else a literal
    char placeholder;
    bool required;       // every input position must be filled before leaving
};

TemplateInfo infoFor(MaskTemplate kind) {
    switch (kind) {
    case MaskTemplate::Phone: return {"+48999999999", '_', true};
    case MaskTemplate::DigitPin: return {"9999", '_', true};
    case MaskTemplate::AnyPin: return {"xxxx", '_', true};
    case MaskTemplate::EventCode: return {"xx", ' ', true};
    case MaskTemplate::TestCode: return {"xx", '_', false};
    }
    return {"", ' ', false};
}

} // namespace

// Each pattern character adds one entry to positions_ and one character to held_, so one index
// serves both. Phone starts as "+48" and nine spaces, with its first input position at 3.
TemplateText::TemplateText(MaskTemplate kind) : kind_(kind) {
    const TemplateInfo info = infoFor(kind);
    placeholder_ = QLatin1Char(info.placeholder);
    for (const char *p = info.pattern; *p; ++p) {
        if (*p == '9' || *p == 'x') {
            positions_.push_back({*p == '9' ? Slot::Digit : Slot::Any, info.required});
            held_ += kEmpty;
        } else {
            positions_.push_back({Slot::Literal, false});
            held_ += QLatin1Char(*p);
        }
    }
}

bool TemplateText::isInput(int pos) const {
    return pos >= 0 && pos < length() && positions_[std::size_t(pos)].slot != Slot::Literal;
}

// The index is not checked here; callers ask isInput first.
bool TemplateText::admits(int pos, QChar c) const {
    switch (positions_[std::size_t(pos)].slot) {
    case Slot::Digit: return c.isNumber() || c == placeholder_;
    case Slot::Any: return c.isPrint() || c == placeholder_;
    case Slot::Literal: break;
    }
    return false;
}

void TemplateText::put(int pos, QChar c) { held_[pos] = c; }

QString TemplateText::shown() const {
    QString s = held_;
    for (int i = 0; i < length(); ++i) {
        if (!isInput(i)) continue;
        // Emptiness is tested first, since standInFor would draw the space as "␣".
        s[i] = held_[i] == kEmpty ? placeholder_ : standInFor(held_[i], placeholder_);
    }
    return s;
}

void TemplateText::layIn(const QString &text) {
    clear(0, length());
    // For Phone, "600100200" passes the three literals without using up a character and fills
    // positions 3 to 11. Text left over after the last position is dropped.
    int from = 0;
    for (int i = 0; i < length() && from < text.size(); ++i) {
        if (isInput(i))
            put(i, text[from++]);
        else if (text[from] == held_[i])
            ++from; // the text repeats the literal
    }
}

// In Phone, "+48 600 100 200" typed at 0 matches the literals, loses its spaces, which no position
// admits, and fills 3 to 11. The cursor ends at 12, the length, where further typing returns 0.
int TemplateText::type(int &cursor, const QString &typed) {
    if (cursor < 0 || cursor >= length()) return 0;
    // A typed placeholder (or space) empties the position.
    const auto write = [this](int pos, QChar c) { put(pos, c == placeholder_ ? kEmpty : c); };
    int i = cursor;
    for (int k = 0; k < typed.size() && i < length(); ++k) {
        const QChar c = typed[k];
        if (!isInput(i)) {
            // Cancels the loop's own step, so the same character is tried at the next position; i
            // still grows, so the loop ends.
            if (c != held_[i]) --k; // the literal is passed; the character goes on
            ++i;
            continue;
        }
        if (admits(i, c)) {
            write(i++, c);
            continue;
        }
        // A literal further on that the character repeats: jump past it
        // (unless a single character repeats the literal just passed).
        int n = i;
        while (n < length() && (isInput(n) || held_[n] != c)) ++n;
        if (n < length()) {
            if (typed.size() != 1 || i == 0 || isInput(i - 1) || held_[i - 1] != c) i = n + 1;
            continue;
        }
        // Else the next position that admits it; positions between keep what they hold.
        n = i;
        while (n < length() && !(isInput(n) && admits(n, c))) ++n;
        if (n < length()) {
            write(n, c);
            i = n + 1;
        }
    }
    const int passed = i - cursor;
    cursor = nextInput(i);
    return passed;
}

void TemplateText::clear(int from, int to) {
    for (int i = std::max(from, 0); i < std::min(to, length()); ++i)
        if (isInput(i)) put(i, kEmpty);
}

int TemplateText::nextInput(int pos) const {
    for (int i = std::max(pos, 0); i < length(); ++i)
        if (isInput(i)) return i;
    return length();
}

// The result can be a literal: previousInput(2) in Phone gives 0, the "+".
int TemplateText::previousInput(int pos) const {
    for (int i = std::min(pos, length() - 1); i >= 0; --i)
        if (isInput(i)) return i;
    return 0;
}

int TemplateText::firstFailing() const {
    for (int i = 0; i < length(); ++i)
        if (positions_[std::size_t(i)].required && held_[i] == kEmpty) return i;
    return -1;
}

QChar standInFor(QChar held, QChar placeholder) {
    const char16_t u = held.unicode();
    // Control characters come before the space test because a tab is both: 0x09 becomes U+2409,
    // not "␣".
    if (u < 0x20) return QChar(char16_t(0x2400 + u)); // ␀ … ␟
    if (u == 0x7F) return QChar(char16_t(0x2421));    // ␡
    if (held.isSpace()) return QChar(char16_t(0x2423)); // ␣
    if (!held.isPrint()) return QChar(char16_t(0xFFFD)); // �
    if (held == placeholder) return QChar(char16_t(0x2017)); // ‗
    return held;
}

} // namespace zb40

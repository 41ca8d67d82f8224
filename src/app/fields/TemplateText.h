#pragma once
// The text of a masked box, position by position: a fixed template of literal
// characters and input positions, and the character each input position holds.
//
// A command lays a text in as it stands (a module read, a file load): every
// character reaches its input position whatever the position's class, so the
// value reads back exactly what was laid in. A space means an empty position.
//
// Typing is guided by the template: a character goes only where the class of
// the position admits it (a digit, or any printable character), literals are
// stepped over, and typing the placeholder empties the position.
#include <QChar>
#include <QString>

#include <vector>

namespace zb40 {

enum class MaskTemplate {
    Phone,     // "+48" and nine required digits, placeholder "_"
    DigitPin,  // four required digits, placeholder "_", characters hidden
    AnyPin,    // four required characters of any kind, placeholder "_", characters hidden
    EventCode, // two required characters of any kind, placeholder " "
    TestCode,  // two optional characters of any kind, placeholder "_"
};

class TemplateText {
public:
    explicit TemplateText(MaskTemplate kind);

    int length() const { return int(held_.size()); }
    QChar placeholder() const { return placeholder_; }
    // The PIN boxes draw a masking character in place of every position.
    bool hidden() const { return kind_ == MaskTemplate::DigitPin || kind_ == MaskTemplate::AnyPin; }
    bool isInput(int pos) const;

    // Every position's character, literals included, empty positions as spaces.
    QString value() const { return held_; }
    // What the box draws: literals, the placeholder in empty positions, and each
    // held character, or its stand-in where it cannot be told apart as itself.
    QString shown() const;

    // A command's text: literals of the template that the text repeats are
    // taken as such, every other character fills the next input position as it
    // stands. Positions the text does not reach are empty.
    void layIn(const QString &text);

    // The installer types `typed` at `cursor`. Literal positions are passed;
    // a character the position's class refuses goes to the next position that
    // admits it, or is dropped. Returns the number of positions passed (0: all
    // refused) and leaves `cursor` on the next input position after them.
    int type(int &cursor, const QString &typed);

    // Empties the input positions from `from` up to, not including, `to`.
    void clear(int from, int to);

    // The first input position at or after `pos` (the end of the template when
    // there is none) / at or before `pos` (the start when there is none).
    int nextInput(int pos) const;
    int previousInput(int pos) const;

    // The first required position that is empty, or -1.
    int firstFailing() const;

    bool operator==(const TemplateText &other) const { return held_ == other.held_; }

private:
    enum class Slot : char { Literal, Digit, Any };
    struct Position {
        Slot slot;
        bool required;
    };

    bool admits(int pos, QChar c) const;
    void put(int pos, QChar c);

    MaskTemplate kind_;
    QChar placeholder_;
    std::vector<Position> positions_;
    QString held_; // literal characters at literal positions, a space where empty
};

// How a box draws a character it holds: as itself when it is visible and
// unlike the placeholder; otherwise a stand-in: control characters as their
// control pictures (U+2400 …, U+2421 for DEL), other space characters as "␣",
// the placeholder character itself as "‗", anything else that has no visible
// form (C1 controls, format characters) as "�".
QChar standInFor(QChar held, QChar placeholder);

} // namespace zb40

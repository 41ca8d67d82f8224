#pragma once
// Masked text box: a fixed template of character positions, some of them
// literal. Its value is the text at the full template length, literals
// included, with empty positions read as spaces.
//
// setValue() lays a text out in the template unchanged (a module read, a file
// load): nothing is checked. The installer's edits are checked when leaving:
// a box the user changed with a required position still empty refuses to let
// the focus go (beep, cursor on the first empty required position, no message);
// Escape takes the box back to the text it had when the focus came in.
#include <QLineEdit>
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

class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedEdit(MaskTemplate kind, QWidget *parent = nullptr);

    MaskTemplate kind() const { return kind_; }

    // The full template text, literals included, empty positions as spaces.
    QString value() const;
    // Lays `text` into the template (a space means an empty position).
    void setValue(const QString &text);

    // Template length (12, 4 or 2).
    int templateLength() const { return length_; }
    // Position of the first required position that is empty, or -1.
    int firstFailing() const;
    // True when leaving now would be refused: changed by the user and incomplete.
    bool refusesToLeave() const;
    // The refusal itself: beep, keep (or take back) the focus, cursor on the
    // first failing position.
    void refuseLeaving(bool beep = true);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QString displayedValue() const;
    void layOut(const QString &text);

    MaskTemplate kind_;
    QChar blank_;
    int length_ = 0;
    std::vector<int> required_;
    QString textOnEntry_;
};

} // namespace zb40

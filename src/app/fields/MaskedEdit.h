#pragma once
// Masked text box: a fixed template of character positions, some of them
// literal. Its value is the text at the full template length, literals
// included, with empty positions read as spaces.
//
// The box keeps its text position by position itself (TemplateText); the line
// edit underneath only draws it and moves the cursor. setValue() lays a text
// in unchanged (a module read, a file load): nothing is checked or dropped, and
// value() gives back exactly what was laid in. A character that cannot be
// drawn as itself is drawn as a stand-in (standInFor).
//
// The installer's typing is guided by the template: overwrite at the cursor,
// literals stepped over, a character only where the position's class admits
// it; Backspace and Delete empty positions. Leaving is checked: a box the user
// changed with a required position still empty refuses to let the focus go
// (beep, cursor on the first empty required position, no message); Escape
// takes the box back to the text it had when the focus came in.
//
// QLineEdit's own text setters (setText, insert, clear …) are not part of the
// box: a text changed behind its back is put back.
#include "app/fields/TemplateText.h"

#include <QClipboard>
#include <QLineEdit>
#include <QString>

#include <vector>

namespace zb40 {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedEdit(MaskTemplate kind, QWidget *parent = nullptr);

    // The full template text, literals included, empty positions as spaces.
    QString value() const { return text_.value(); }
    // Lays `text` into the template as it stands (a space means an empty position).
    void setValue(const QString &text);

    // Template length (12, 4 or 2).
    int templateLength() const { return text_.length(); }
    // Position of the first required position that is empty, or -1.
    int firstFailing() const { return text_.firstFailing(); }
    // True when leaving now would be refused: changed by the user and incomplete.
    bool refusesToLeave() const;
    // The refusal itself: beep, keep (or take back) the focus, cursor on the
    // first failing position.
    void refuseLeaving(bool beep = true);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    // One step of the installer's editing, for undo.
    struct Step {
        TemplateText text;
        int cursorBefore;
        int cursorAfter;
    };

    // Draws text_ with the cursor (and a selection from `anchor`) and sets the
    // modified flag from the undo history.
    void show(int cursor, int anchor = -1);
    // Starts a new history with text_ as its unmodified state.
    void resetHistory();
    // Makes `t` the text as the result of an editing step, for undo, and shows it.
    void applyStep(const TemplateText &t, int cursorBefore, int cursorAfter);
    // Qt moves a masked box's cursor off literals when it moves forward.
    void keepCursorOffLiterals(int from, int to);

    // Editing (MaskedEditEditing.cpp), each as a masked QLineEdit does it.
    bool editByKey(QKeyEvent *e);
    void insertTyped(const QString &typed);
    // Backspace (`backward`) or Delete: the selection, or else one position, is emptied.
    void erase(bool backward);
    void deleteForward() { erase(false); }
    void undoStep();
    void redoStep();
    void pasteFrom(QClipboard::Mode mode);
    void pasteClipboard() { pasteFrom(QClipboard::Clipboard); }
    void cutSelection();
    // Empties the selected positions into `t`; returns false when nothing is selected.
    bool emptySelection(TemplateText &t, int &cursor) const;

    TemplateText text_;
    TemplateText onEntry_; // what Escape goes back to
    std::vector<Step> history_;
    int historyPos_ = 0;
    int cleanPos_ = 0; // the history position at which the box counts as unchanged
    bool showing_ = false;
};

} // namespace zb40

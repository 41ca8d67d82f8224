#include "app/fields/MaskedEdit.h"

#include "app/fields/LeaveRefusalFilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace zb40 {

MaskedEdit::MaskedEdit(MaskTemplate kind, QWidget *parent)
    : QLineEdit(parent), text_(kind), onEntry_(kind) {
    if (text_.hidden()) setEchoMode(QLineEdit::Password);
    setAcceptDrops(false); // a drop would insert instead of overwriting
    // Whatever changes the drawn text other than show() is put back.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!showing_) show(std::clamp(cursorPosition(), 0, text_.length()));
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int from, int to) {
        if (!showing_) keepCursorOffLiterals(from, to);
    });
    resetHistory();
    show(text_.length());
    LeaveRefusalFilter::ensureInstalled();
}

void MaskedEdit::show(int cursor, int anchor) {
    const bool was = showing_;
    showing_ = true;
    if (text() != text_.shown()) setText(text_.shown());
    if (anchor >= 0 && anchor != cursor)
        setSelection(anchor, cursor - anchor);
    else
        setCursorPosition(cursor);
    setModified(historyPos_ != cleanPos_);
    showing_ = was;
}

void MaskedEdit::resetHistory() {
    history_.assign(1, Step{text_, 0, 0});
    historyPos_ = cleanPos_ = 0;
}

void MaskedEdit::applyStep(const TemplateText &t, int cursorBefore, int cursorAfter) {
    text_ = t;
    history_.erase(history_.begin() + historyPos_ + 1, history_.end());
    if (cleanPos_ > historyPos_) cleanPos_ = -1; // that state cannot come back
    history_.push_back(Step{text_, cursorBefore, cursorAfter});
    ++historyPos_;
    show(cursorAfter);
}

void MaskedEdit::keepCursorOffLiterals(int from, int to) {
    const int target = to > from ? text_.nextInput(to) : text_.previousInput(to);
    if (target == to) return;
    // Keep the selection's other end where it is.
    const int anchor = !hasSelectedText() ? -1 : (to == selectionStart() ? selectionEnd() : selectionStart());
    show(target, anchor);
}

void MaskedEdit::setValue(const QString &text) {
    text_.layIn(text);
    onEntry_ = text_;
    resetHistory();
    show(text_.length());
}

bool MaskedEdit::refusesToLeave() const { return isModified() && firstFailing() >= 0; }

void MaskedEdit::refuseLeaving(bool beep) {
    if (beep) QApplication::beep();
    LeaveRefusalFilter::setPending(nullptr);
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    deselect();
    const int p = firstFailing();
    if (p >= 0) setCursorPosition(p);
}

void MaskedEdit::focusInEvent(QFocusEvent *e) {
    // A box coming back with the user's unfinished change keeps the text it had
    // before that change as the one Escape returns to.
    if (!isModified()) onEntry_ = text_;
    QLineEdit::focusInEvent(e);
    // Tabbed into, a masked box puts its cursor on the first input position
    // instead of selecting everything.
    const Qt::FocusReason r = e->reason();
    if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason)
        show(text_.nextInput(0));
}

void MaskedEdit::focusOutEvent(QFocusEvent *e) {
    QLineEdit::focusOutEvent(e);
    const Qt::FocusReason r = e->reason();
    const bool leftByUser = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
                            r == Qt::MouseFocusReason || r == Qt::ShortcutFocusReason;
    if (leftByUser && refusesToLeave()) {
        // The application filter normally stops the move before it happens.
        // A press sent straight to a widget moves the focus before any filter
        // runs: take the focus back, and let the filter swallow that press.
        QApplication::beep();
        LeaveRefusalFilter::setPending(this);
        QTimer::singleShot(0, this, [this] {
            if (LeaveRefusalFilter::pending() == this) refuseLeaving(false);
        });
        return;
    }
    if (firstFailing() < 0) { // a complete text was accepted
        cleanPos_ = historyPos_;
        setModified(false);
    }
}

void MaskedEdit::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && isModified()) {
        text_ = onEntry_;
        resetHistory();
        show(text_.length());
        e->accept();
        return;
    }
    if (!isReadOnly() && editByKey(e)) {
        e->accept();
        return;
    }
    // Moving, selecting, copying: the line edit's own business.
    QLineEdit::keyPressEvent(e);
}

} // namespace zb40

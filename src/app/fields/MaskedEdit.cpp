#include "app/fields/MaskedEdit.h"

#include "app/fields/LeaveRefusalFilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace zb40 {
namespace {

struct TemplateInfo {
    const char *mask;           // every input position optional: the program checks "required"
    char blank;
    std::vector<int> required;
    bool hidden;
};

TemplateInfo infoFor(MaskTemplate kind) {
    switch (kind) {
    case MaskTemplate::Phone: return {"+48000000000", '_', {3, 4, 5, 6, 7, 8, 9, 10, 11}, false};
    case MaskTemplate::DigitPin: return {"0000", '_', {0, 1, 2, 3}, true};
    case MaskTemplate::AnyPin: return {"xxxx", '_', {0, 1, 2, 3}, true};
    case MaskTemplate::EventCode: return {"xx", ' ', {0, 1}, false};
    case MaskTemplate::TestCode: return {"xx", '_', {}, false};
    }
    return {"", ' ', {}, false};
}

} // namespace

MaskedEdit::MaskedEdit(MaskTemplate kind, QWidget *parent) : QLineEdit(parent), kind_(kind) {
    const TemplateInfo info = infoFor(kind);
    blank_ = QLatin1Char(info.blank);
    length_ = int(qstrlen(info.mask));
    required_ = info.required;
    setInputMask(QString::fromLatin1(info.mask) + QLatin1Char(';') + blank_);
    if (info.hidden) setEchoMode(QLineEdit::Password);
    LeaveRefusalFilter::ensureInstalled();
}

QString MaskedEdit::displayedValue() const {
    // With Password echo displayText() shows the masking characters: read it in
    // Normal mode (cursor, modified flag and undo stay as they are).
    if (echoMode() == QLineEdit::Normal) return displayText();
    auto *self = const_cast<MaskedEdit *>(this);
    const bool blocked = self->blockSignals(true);
    const bool updates = self->updatesEnabled();
    self->setUpdatesEnabled(false);
    self->setEchoMode(QLineEdit::Normal);
    QString shown = displayText();
    self->setEchoMode(QLineEdit::Password);
    self->setUpdatesEnabled(updates);
    self->blockSignals(blocked);
    return shown;
}

QString MaskedEdit::value() const {
    QString v = displayedValue();
    v.replace(blank_, QLatin1Char(' '));
    return v;
}

void MaskedEdit::layOut(const QString &text) {
    QString t = text;
    t.replace(QLatin1Char(' '), blank_);
    setText(t);
}

void MaskedEdit::setValue(const QString &text) {
    layOut(text);
    textOnEntry_ = value();
}

int MaskedEdit::firstFailing() const {
    const QString v = value();
    for (int p : required_)
        if (p >= v.size() || v.at(p) == QLatin1Char(' ')) return p;
    return -1;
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
    if (!isModified()) textOnEntry_ = value();
    QLineEdit::focusInEvent(e);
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
    if (firstFailing() < 0) setModified(false); // a complete text was accepted
}

void MaskedEdit::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && isModified()) {
        layOut(textOnEntry_);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace zb40

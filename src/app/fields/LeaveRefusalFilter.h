#pragma once
// Application event filter behind the masked boxes' refusal to be left.
// QApplication moves the focus before any widget-level filter runs, so a box
// cannot refuse a Tab or a click on another control by itself. This filter
// sees those events first: while the focused masked box refuses to be left,
// it eats Tab / Shift+Tab presses and mouse presses anywhere else in the
// box's window (so a clicked button emits no clicked()), and lets the box
// beep and put its cursor on the first failing position.
#include <QObject>

namespace zb40 {

class MaskedEdit;

class LeaveRefusalFilter : public QObject {
    Q_OBJECT
public:
    // Installs the one filter on the application (idempotent).
    static void ensureInstalled();

    // A box whose refusal is under way after the focus already left it: the
    // filter treats it as the focused box until it has the focus back.
    static void setPending(MaskedEdit *edit);
    static MaskedEdit *pending();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace zb40

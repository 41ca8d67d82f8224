/*
 * Creates and colours the window's simple controls, laid out by fixed pixel positions inside their
 * parent. Colours are kept in each widget's own palette, and captionRowButton reads them back from
 * its group, so a group must be painted and sized before its caption button is made. In the same
 * way, label() needs its buddy already in place.
 */
#include "app/WindowLook.h"

#include "papers/ProgramFont.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPalette>
#include <QWidget>

namespace zb40::look {

QFont windowFont() {
    QFont f(programFontFamily());
    // A size in pixels, not points, keeps the text in step with the pixel layout whatever the
    // screen's resolution setting.
    f.setPixelSize(11);
    return f;
}

QFont smallFont() {
    QFont f = windowFont();
    f.setPixelSize(10);
    return f;
}

void paint(QWidget *w, const QColor &background, const QColor &text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    // Without this a plain child widget would not fill itself with the Window colour.
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget *w, const QColor &text) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    // setColor without a group sets all the groups, so the disabled shade has to come after the
    // general colour or it would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, text.lighter(160));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, text.lighter(160));
    w->setPalette(p);
}

QGroupBox *group(QWidget *parent, const QString &title, const QColor &background, const QColor &text,
                 const QRect &geometry) {
    auto *g = new QGroupBox(title, parent);
    paint(g, background, text);
    g->setGeometry(geometry);
    return g;
}

QLabel *label(QWidget *parent, const QString &text, int x, int y, QWidget *buddy, int width) {
    auto *l = new QLabel(text, parent);
    l->adjustSize();
    l->setGeometry(x, y, width > 0 ? width : l->width(), kRowHeight);
    if (!buddy) return l;
    l->setBuddy(buddy);
    // A caption never runs under the control beside it: where a system's text
    // metrics make it wider than the room the layout gives it (Windows' are
    // wider than Linux'), that control starts just after it instead.
    const QRect caption = l->geometry();
    const QRect control = buddy->geometry();
    // Positions compare only under the same parent, and only a control to the right on an
    // overlapping row counts.
    const bool besideIt = buddy->parentWidget() == parent && control.x() > caption.x() && control.top() <= caption.bottom() &&
                          control.bottom() >= caption.top();
    // A caption at x 6 that is 130 wide has its right edge at 135; a control at 132 then moves to
    // 136 and keeps its width.
    if (besideIt && caption.right() >= control.x()) buddy->move(caption.right() + 1, control.y());
    return l;
}

QPushButton *button(QWidget *parent, const QString &caption, const char *name, const QRect &geometry) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

QPushButton *captionRowButton(QGroupBox *group, const QString &caption, const char *name, const QString &key) {
    auto *b = new QPushButton(caption, group);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFont(smallFont());
    b->setCursor(Qt::PointingHandCursor);
    // The group's own colours: a caption-like link in its caption row.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 3px; text-decoration: underline; "
                                    "color: %1; background-color: %2; }")
                         .arg(group->palette().color(QPalette::WindowText).name(),
                              group->palette().color(QPalette::Window).name()));
    b->setAutoFillBackground(true);
    b->setAccessibleName(caption);
    b->setToolTip(key.isEmpty() ? caption : caption + QStringLiteral(" (") + key + QLatin1Char(')'));
    // Measured after setFont, so the width fits the small font. In a group 262 wide, a text of 50
    // gives a button 60 wide at 262 - 60 - 6 = 196.
    const int width = b->fontMetrics().horizontalAdvance(caption) + 10;
    b->setGeometry(group->width() - width - 6, 0, width, 15);
    return b;
}

void setFileDialogKind(QFileDialog *dialog) {
#ifdef Q_OS_WIN
    const QString platform = QGuiApplication::platformName();
    const bool system = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
#else
    const bool system = false;
#endif
    // Qt's own dialog is used everywhere except on Windows with a real display platform.
    dialog->setOption(QFileDialog::DontUseNativeDialog, !system);
}

} // namespace zb40::look

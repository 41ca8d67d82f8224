#include "app/WindowLook.h"

#include "papers/ProgramFont.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPalette>
#include <QWidget>

namespace zb40::look {

QFont windowFont() {
    QFont f(programFontFamily());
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
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget *w, const QColor &text) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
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
    if (buddy) l->setBuddy(buddy);
    return l;
}

QPushButton *button(QWidget *parent, const QString &caption, const char *name, const QRect &geometry) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

} // namespace zb40::look

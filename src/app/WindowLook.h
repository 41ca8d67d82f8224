#pragma once
// Colours, font and small builders shared by the files that lay the main
// window out. Geometry is absolute, in pixels of the fixed 702 × 518 client area.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QFileDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace zb40::look {

inline const QColor kNavy{0x00, 0x00, 0x80};
inline const QColor kRed{0xFF, 0x00, 0x00};
inline const QColor kSkyBlue{0xA6, 0xCA, 0xF0};
inline const QColor kYellow{0xFF, 0xFF, 0x00};
inline const QColor kGrey{0xC0, 0xC0, 0xC0};
inline const QColor kTeal{0x00, 0x80, 0x80};
inline const QColor kOlive{0x80, 0x80, 0x00};
inline const QColor kGreen{0x00, 0x80, 0x00};
inline const QColor kPaleGreen{0xC0, 0xDC, 0xC0};
inline const QColor kLime{0x00, 0xFF, 0x00};
inline const QColor kFuchsia{0xFF, 0x00, 0xFF};
inline const QColor kBlack{0x00, 0x00, 0x00};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};

// Height of one-line edit boxes, lists and labels; row pitch inside groups.
inline constexpr int kRowHeight = 20;
inline constexpr int kRowPitch = 22;
// y of the first row inside a group box (below its caption).
inline constexpr int kFirstRowY = 17;

// The window's font (DejaVu Sans / "Sans Serif" at 11 px).
QFont windowFont();
QFont smallFont(); // 10 px, for the dense event-code grid

// Fills `w`'s background with `background` and sets its text colour.
void paint(QWidget *w, const QColor &background, const QColor &text);
// Sets only the text colour (a red caption, say).
void setTextColour(QWidget *w, const QColor &text);

QGroupBox *group(QWidget *parent, const QString &title, const QColor &background, const QColor &text,
                 const QRect &geometry);
// A label at (x, y) with the row height; `buddy` is the control it names.
// A buddy on the label's row to its right, already in place, is moved right
// to start just after the label where the label's text would reach it.
QLabel *label(QWidget *parent, const QString &text, int x, int y, QWidget *buddy = nullptr, int width = -1);
// A push button named `name` that never acts as the window's default button.
QPushButton *button(QWidget *parent, const QString &caption, const char *name, const QRect &geometry);

// A small flat button in `group`'s caption row, right-aligned, in the group's
// own colours like a link: `caption`, its tooltip the caption with `key`
// (the shortcut) in brackets when one is given.
QPushButton *captionRowButton(QGroupBox *group, const QString &caption, const char *name, const QString &key = {});

// Which file dialog `dialog` is: the system's own on Windows (Quick Access,
// OneDrive, the Desktop, as the installer knows them), Qt's own, in Polish,
// elsewhere and wherever there is no screen (the offscreen platform of the
// tests, whose dialogs the tests drive).
void setFileDialogKind(QFileDialog *dialog);

} // namespace zb40::look

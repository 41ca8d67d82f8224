// The "Kody zdarzeń" group: eleven columns (one per event) in six rows:
// opening codes, their main-phone flags b, their customer flags a (fuchsia),
// closing codes, their main-phone flags c, their customer flags d (fuchsia).
// Column 1 (low battery) has no closing code and no c or d flag.
#include "app/TForm1.h"

#include "app/WindowLook.h"
#include "app/fields/FlagBox.h"
#include "app/fields/MaskedEdit.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>

#include <array>

namespace zb40 {

using namespace look;

namespace {

// Builds the grid in which each event gets its code and its receiver flags. Tables of pointers to
// TForm1 members drive the work: the index is the column, the entry says which field receives the
// widget, and a null entry leaves the cell empty. The heading is measured once, and both row
// builders place their boxes from the resulting centres, so digits, codes and flags stay aligned.
// The group has to exist before the rows, which are its children, and the flags are named last,
// once their fields are filled. Qt parents own the widgets; the fields only point to them.
constexpr int kColumns = 11;
using EditMember = MaskedEdit *TForm1::*;
using FlagMember = FlagBox *TForm1::*;

// A code box of a column: its member and its name.
struct CodeBox {
    // Names a TForm1 field without needing an object; buildEventGrid applies it with this->*. Null
    // marks a column without a code box, and the name is then null too and must not be read.
    EditMember member;
    const char *name;
};
// Input numbers run against the member numbers: IN8 at index 2 stands under the digit 1 and is
// input 1, while IN1 at index 9 is input 8. columnEvent and the hints rely on this order.
constexpr std::array<CodeBox, kColumns> kOpeningCodes{{{&TForm1::LB, "LB"},
                                                      {&TForm1::PF, "PF"},
                                                      {&TForm1::IN8, "IN8"},
                                                      {&TForm1::IN7, "IN7"},
                                                      {&TForm1::IN6, "IN6"},
                                                      {&TForm1::IN5, "IN5"},
                                                      {&TForm1::IN4, "IN4"},
                                                      {&TForm1::IN3, "IN3"},
                                                      {&TForm1::IN2, "IN2"},
                                                      {&TForm1::IN1, "IN1"},
                                                      {&TForm1::SB, "SB"}}};
// Keeps the column order of kOpeningCodes, so IN8 and IN8p share index 2. The null first entry
// stops the others from sliding one column to the left.
constexpr std::array<CodeBox, kColumns> kClosingCodes{{{nullptr, nullptr},
                                                      {&TForm1::PFp, "PFp"},
                                                      {&TForm1::IN8p, "IN8p"},
                                                      {&TForm1::IN7p, "IN7p"},
                                                      {&TForm1::IN6p, "IN6p"},
                                                      {&TForm1::IN5p, "IN5p"},
                                                      {&TForm1::IN4p, "IN4p"},
                                                      {&TForm1::IN3p, "IN3p"},
                                                      {&TForm1::IN2p, "IN2p"},
                                                      {&TForm1::IN1p, "IN1p"},
                                                      {&TForm1::SBp, "SBp"}}};
// The member number is the index plus one, which nameFlags relies on. Flags therefore count from
// left to right, unlike the codes: b3 is the flag under IN8.
constexpr std::array<FlagMember, kColumns> kFlagsB{&TForm1::b1, &TForm1::b2, &TForm1::b3, &TForm1::b4,
                                                   &TForm1::b5, &TForm1::b6, &TForm1::b7, &TForm1::b8,
                                                   &TForm1::b9, &TForm1::b10, &TForm1::b11};
constexpr std::array<FlagMember, kColumns> kFlagsA{&TForm1::a1, &TForm1::a2, &TForm1::a3, &TForm1::a4,
                                                   &TForm1::a5, &TForm1::a6, &TForm1::a7, &TForm1::a8,
                                                   &TForm1::a9, &TForm1::a10, &TForm1::a11};
constexpr std::array<FlagMember, kColumns> kFlagsC{nullptr,     &TForm1::c2, &TForm1::c3, &TForm1::c4,
                                                   &TForm1::c5, &TForm1::c6, &TForm1::c7, &TForm1::c8,
                                                   &TForm1::c9, &TForm1::c10, &TForm1::c11};
constexpr std::array<FlagMember, kColumns> kFlagsD{nullptr,     &TForm1::d2, &TForm1::d3, &TForm1::d4,
                                                   &TForm1::d5, &TForm1::d6, &TForm1::d7, &TForm1::d8,
                                                   &TForm1::d9, &TForm1::d10, &TForm1::d11};

// The spaces are layout: columnCentres measures this very string, so changing a gap moves boxes
// and flags as well. It needs eight digits, or the remaining input columns would keep centre 0.
const QString kInputHeading = QStringLiteral("1       2       3       4      5       6       7      8");

// Horizontal layout of a row panel (x relative to the panel).
constexpr int kPanelWidth = 425;
// Column 1 covers 2 to 80 and column 2 covers 82 to 154. The inputs take the 224 pixels from 156
// to 380, and column 11 ends at 424, just inside the panel's 425.
constexpr int kColumn1X = 2, kColumn1W = 78;
constexpr int kColumn2X = 82, kColumn2W = 72;
constexpr int kInputsX = 156;
constexpr int kColumn11X = 380, kColumn11W = 44;
constexpr int kCodeWidthWide = 30, kCodeWidthInput = 26;

// The heading's font: the window's, a pixel smaller at a time where a
// system's text metrics make the heading wider than the input columns' span
// (so its last digit never reaches the column after them).
QFont headingFontWithin(int width) {
    QFont f = windowFont();
    // Shrinking ends when the text fits or at 8 pixels, whichever comes first. It needs a font
    // sized in pixels: one sized in points reports a pixelSize() of -1 and leaves the loop
    // unchanged.
    while (QFontMetrics(f).horizontalAdvance(kInputHeading) > width && f.pixelSize() > 8)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

// Centre of every column; the input columns sit under the digits of the heading.
std::array<int, kColumns> columnCentres(const QFont &headingFont) {
    std::array<int, kColumns> c{};
    c[0] = kColumn1X + kColumn1W / 2;
    c[1] = kColumn2X + kColumn2W / 2;
    const QFontMetrics fm(headingFont);
    int digit = 0;
    // The count of digits found picks the column, from c[2] for the first to c[9] for the eighth;
    // the limit of 8 keeps the loop from writing column 11's entry.
    for (int i = 0; i < kInputHeading.size() && digit < 8; ++i) {
        if (!kInputHeading.at(i).isDigit()) continue;
        // The width of the text before the digit plus half the digit gives its centre. If the
        // first digit is 6 pixels wide, that is 156 + 0 + 3 = 159.
        c[2 + digit++] = kInputsX + fm.horizontalAdvance(kInputHeading.left(i)) +
                         fm.horizontalAdvance(kInputHeading.at(i)) / 2;
    }
    c[10] = kColumn11X + kColumn11W / 2;
    return c;
}

QString columnEvent(int column, bool opening) {
    switch (column) {
    case 0: return QStringLiteral("niski poziom napięcia akumulatora");
    case 1: return opening ? QStringLiteral("awaria zasilania zewnętrznego") : QStringLiteral("powrót zasilania zewnętrznego");
    case 10: return opening ? QStringLiteral("sabotaż") : QStringLiteral("powrót z sabotażu");
    default:
        // Only columns 2 to 9 may get here: column 2 gives input 1 and column 9 gives input 8.
        return (opening ? QStringLiteral("rozwarcie wejścia %1") : QStringLiteral("zwarcie wejścia %1")).arg(column - 1);
    }
}

QWidget *rowPanel(QWidget *parent, const char *name, int y, int height, bool fuchsia) {
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setGeometry(4, y, kPanelWidth, height);
    if (fuchsia) paint(row, kFuchsia, kWhite);
    return row;
}

QLabel *smallLabel(QWidget *parent, const QString &text, int x, int y, int width, Qt::Alignment align) {
    auto *l = new QLabel(text, parent);
    l->setFont(smallFont());
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(x, y, width, 13);
    return l;
}

} // namespace

void TForm1::buildEventGrid(QWidget *area) {
    GroupKody = group(area, QStringLiteral("Kody zdarzeń"), kGrey, kBlack, {2, 226, 434, 270});
    GroupKody->setObjectName(QStringLiteral("GroupKody"));
    // The same font must serve the measuring and the heading labels, otherwise the boxes drift
    // away from the digits.
    const QFont headingFont = headingFontWithin(kColumn11X - kInputsX);
    const std::array<int, kColumns> centre = columnCentres(headingFont);

    // Code row: the row's caption over the input columns, the labels of the
    // events above their codes, the inputs' heading, then the codes.
    auto codeRow = [&](const char *name, int y, bool opening) {
        QWidget *row = rowPanel(GroupKody, name, y, 58, false);
        auto *caption = new QLabel(opening ? QStringLiteral("Kody rozwarcia wejść") : QStringLiteral("Kody zwarcia wejść"), row);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(kInputsX, 1, kColumn11X - kInputsX, 14);
        auto *heading = new QLabel(kInputHeading, row);
        heading->setFont(headingFont);
        // Starts at the origin columnCentres adds and keeps QLabel's default left alignment;
        // centring this text would shift the digits off their columns.
        heading->setGeometry(kInputsX, 16, kColumn11X - kInputsX, 14);
        if (opening) {
            smallLabel(row, QStringLiteral("Niski poziom"), kColumn1X, 3, kColumn1W, Qt::AlignHCenter);
            smallLabel(row, QStringLiteral("napięcia akum."), kColumn1X, 16, kColumn1W, Qt::AlignHCenter);
            smallLabel(row, QStringLiteral("Awaria zasil."), kColumn2X, 3, kColumn2W, Qt::AlignHCenter);
            smallLabel(row, QStringLiteral("zewn."), kColumn2X, 16, kColumn2W, Qt::AlignHCenter);
            smallLabel(row, QStringLiteral("Sabotaż"), kColumn11X, 16, kColumn11W, Qt::AlignHCenter);
        } else {
            smallLabel(row, QStringLiteral("Powrót zasil."), kColumn2X, 3, kColumn2W, Qt::AlignHCenter);
            smallLabel(row, QStringLiteral("zewnętrznego"), kColumn2X, 16, kColumn2W, Qt::AlignHCenter);
            smallLabel(row, QStringLiteral("Powrót"), kColumn11X, 16, kColumn11W, Qt::AlignHCenter);
        }
        const auto &boxes = opening ? kOpeningCodes : kClosingCodes;
        for (int col = 0; col < kColumns; ++col) {
            // Tests the table entry, not the field. Writing through a null member pointer would be
            // undefined behaviour.
            if (!boxes[col].member) continue;
            auto *edit = new MaskedEdit(MaskTemplate::EventCode, row);
            edit->setObjectName(QLatin1String(boxes[col].name));
            const int width = (col >= 2 && col <= 9) ? kCodeWidthInput : kCodeWidthWide;
            // For LB the centre is 2 + 39 = 41, so its 30-pixel box starts at 41 - 15 = 26.
            edit->setGeometry(centre[col] - width / 2, 33, width, kRowHeight);
            edit->setAlignment(Qt::AlignCenter);
            edit->setAccessibleName(QStringLiteral("Kod zdarzenia: ") + columnEvent(col, opening));
            this->*boxes[col].member = edit;
        }
        return row;
    };

    // Flag row: the row's caption, then one flag under each code.
    auto flagRow = [&](const char *name, int y, const std::array<FlagMember, kColumns> &members, bool customer,
                       bool opening) {
        QWidget *row = rowPanel(GroupKody, name, y, 34, customer);
        auto *caption = new QLabel(customer ? QStringLiteral("Wybór zdarzeń dla telefonu klienta")
                                            : QStringLiteral("Wybór zdarzeń dla telefonu głównego"),
                                   row);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(0, 1, kPanelWidth, 14);
        const QString receiver = customer ? QStringLiteral("Telefon klienta: ") : QStringLiteral("Telefon główny: ");
        for (int col = 0; col < kColumns; ++col) {
            if (!members[col]) continue;
            auto *flag = new FlagBox(row);
            flag->setGeometry(centre[col] - 7, 16, 16, 16);
            flag->setAccessibleName(receiver + columnEvent(col, opening));
            this->*members[col] = flag;
        }
        return row;
    };

    // Each y is the previous row's y plus its height: 15 + 58 = 73, 73 + 34 = 107, and so on to
    // 233 + 34 = 267, inside the group's 270. A changed row height means moving the rows below it.
    RowRozwarcia = codeRow("RowRozwarcia", 15, true);
    RowGlownyRozw = flagRow("RowGlownyRozw", 73, kFlagsB, false, true);
    RowKlientRozw = flagRow("RowKlientRozw", 107, kFlagsA, true, true);
    RowZwarcia = codeRow("RowZwarcia", 141, false);
    RowGlownyZw = flagRow("RowGlownyZw", 199, kFlagsC, false, false);
    RowKlientZw = flagRow("RowKlientZw", 233, kFlagsD, true, false);

    // The flags are named after their row letter and column.
    auto nameFlags = [this](const std::array<FlagMember, kColumns> &members, char letter) {
        // Column 0 has no c or d flag, so those names begin at c2 and d2, the same as the members.
        for (int col = 0; col < kColumns; ++col)
            if (members[col]) (this->*members[col])->setObjectName(QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(col + 1));
    };
    nameFlags(kFlagsB, 'b');
    nameFlags(kFlagsA, 'a');
    nameFlags(kFlagsC, 'c');
    nameFlags(kFlagsD, 'd');
}

} // namespace zb40

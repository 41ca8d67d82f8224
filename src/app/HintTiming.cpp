/*
 * Sets the hint delay through a proxy style for the whole application and the display time on each
 * widget, because Qt asks the style for the first and the widget for the second.
 */
#include "app/HintTiming.h"

#include <QApplication>
#include <QProxyStyle>
#include <QWidget>

namespace zb40 {
namespace {

class HintTimingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return kHintShowDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void applyHintTiming(QWidget *root) {
    if (!dynamic_cast<HintTimingStyle *>(QApplication::style()))
        QApplication::setStyle(new HintTimingStyle(QStringLiteral("Fusion")));
    root->setToolTipDuration(kHintDurationMs);
    // Reaches only widgets that exist now; one added later keeps its own duration until this runs
    // again.
    for (QWidget *w : root->findChildren<QWidget *>()) w->setToolTipDuration(kHintDurationMs);
}

} // namespace zb40

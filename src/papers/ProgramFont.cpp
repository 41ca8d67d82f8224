#include "papers/ProgramFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace zb40 {

QString programFontFamily() { return QStringLiteral("DejaVu Sans"); }

bool registerProgramFont() {
    static const bool registered = [] {
        bool all = true;
        for (const char *file : {":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf"})
            all = QFontDatabase::addApplicationFont(QLatin1String(file)) >= 0 && all;
        return all;
    }();
    return registered;
}

void useProgramFont() {
    registerProgramFont();
    QFont font = QGuiApplication::font();
    font.setFamily(programFontFamily());
    QGuiApplication::setFont(font);
}

} // namespace zb40

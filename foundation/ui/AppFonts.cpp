#include "foundation/ui/AppFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

namespace rwa {

bool preferSimplifiedChineseFace()
{
    const QString chinese = QString::fromLatin1(kSimplifiedChineseFamily);
    if (!QFontDatabase::families().contains(chinese)) return false;
    QFont font = QGuiApplication::font();
    // The default family is often a generic name ("Sans Serif") that the font database
    // does not list, and a list that starts with one would hand Latin text to the
    // Chinese face too: the face it resolves to stands first instead. A CJK face of
    // another region there would win over the Chinese one for Han characters.
    QString latin = QFontInfo(font).family();
    if (latin.startsWith(QLatin1String("Noto Sans CJK"))) latin = chinese;
    QStringList families{latin};
    if (!families.contains(chinese)) families << chinese;
    font.setFamilies(families);
    QGuiApplication::setFont(font);
    return true;
}

} // namespace rwa

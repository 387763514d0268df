/*
 * Makes the bundled icon font available to Qt, builds fonts that use it and renders glyphs into
 * pixmaps. Both font builders register the font first, so they work in any call order.
 */
#include "foundation/ui/IconFont.h"

#include "foundation/ui/AppFonts.h"
#include "platform/core/Bundle.h"
#include "platform/core/LogCategories.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <QPainter>
#include <QtMath>

namespace rwa {

bool registerIconFont()
{
    // The static initialiser runs once, so a failure is remembered too and no later call tries
    // again.
    static const bool registered = [] {
        Bundle::ensureLoaded();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/bundle/iconfont.ttf"));
        if (id < 0) {
            qCWarning(lcUi, "iconfont: the bundle has no usable :/bundle/iconfont.ttf");
            return false;
        }
        // Fonts are requested by family name later, so loading the file is not enough: it must
        // also declare that family.
        return QFontDatabase::applicationFontFamilies(id).contains(QLatin1String(kIconFontFamily));
    }();
    return registered;
}

QFont iconFont(qreal size)
{
    registerIconFont();
    QFont f(QString::fromLatin1(kIconFontFamily));
    // A pixel size must be above zero: 0.3 rounds to 0 and is raised to 1.
    f.setPixelSize(qMax(1, qRound(size)));
    // A missing glyph must not be drawn from some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QFont textWithIconsFont(qreal size, bool bold)
{
    registerIconFont();
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(1, qRound(size)));
    font.setBold(bold);
    QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    // Appended at the end, so the application's own families keep precedence.
    for (const char* extra : {kSimplifiedChineseFamily, kIconFontFamily})
        if (!families.contains(QString::fromLatin1(extra))) families << QString::fromLatin1(extra);
    font.setFamilies(families);
    return font;
}

QPixmap iconImage(const QString& glyph, qreal size, const QColor& color)
{
    // Rounded up, while the font size is rounded to nearest: for 20.4 a 20-pixel glyph sits in a
    // 21-pixel square.
    const int side = qMax(1, qCeil(size));
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(iconFont(size));
    p.setPen(color);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, glyph);
    p.end();
    return pm;
}

} // namespace rwa

#pragma once
// Colours of the app's look, given as hexadecimal texts ("#f7aaa5").
#include <QColor>
#include <QString>

namespace rwa {

// Six hexadecimal digits, bare or behind "#" or "0X" (any case, blanks and line
// breaks around them ignored), give an opaque colour; any other text gives the
// clear colour (QColor(Qt::transparent)). Each pair of the six is read up to its
// first character that is no digit ("1G" is 1); a pair that begins with none makes
// the text foreign, and it gives the clear colour.
QColor colorWithHexString(const QString& text);

// The clear colour that colorWithHexString returns for text it does not accept.
inline QColor clearColor()
{
    return QColor(0, 0, 0, 0);
}

// The app's most used colours.
inline QColor brandPink()
{
    return colorWithHexString(QStringLiteral("#f7aaa5"));
}
inline QColor screenBackground()
{
    return colorWithHexString(QStringLiteral("#fafafa"));
}

// An opaque colour from red, green and blue out of 255 (as the layouts give them).
inline QColor rgb255(int r, int g, int b)
{
    return QColor(r, g, b);
}

} // namespace rwa

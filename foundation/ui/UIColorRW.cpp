#include "foundation/ui/UIColorRW.h"

namespace rwa {

namespace {

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

// Reads the leading hexadecimal digits of a pair, like a number scanner would:
// "1G" reads 1; "G1" reads nothing (-1).
int scanHexPair(QStringView pair)
{
    if (pair.isEmpty() || hexDigit(pair.front()) < 0) return -1;
    int value = 0;
    for (QChar c : pair) {
        const int d = hexDigit(c);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QColor colorWithHexString(const QString& text)
{
    QString s = text.trimmed().toUpper();
    // The length test comes before any prefix is removed.
    if (s.size() < 6) return clearColor();
    if (s.startsWith(QLatin1String("0X"))) s.remove(0, 2);
    if (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
    if (s.size() != 6) return clearColor();

    const QStringView v(s);
    const int red = scanHexPair(v.mid(0, 2));
    const int green = scanHexPair(v.mid(2, 2));
    const int blue = scanHexPair(v.mid(4, 2));
    // Six characters of which a pair does not even begin with a digit are no colour text.
    if (red < 0 || green < 0 || blue < 0) return clearColor();
    return QColor::fromRgbF(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, 1.0f);
}

} // namespace rwa

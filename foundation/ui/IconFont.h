#pragma once
// The app's icon font "iconfont": single private-use characters drawn as icons
// (the back arrow U+E602, the close cross U+E6D4, the interests' glyphs, ...).
// The font file is a bundle resource (":/bundle/iconfont.ttf").
#include <QChar>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

namespace rwa {

// The family name the app asks for.
inline constexpr const char* kIconFontFamily = "iconfont";

// Registers the bundle's icon font with the font database (once; later calls only
// report the first result). Called at start-up; the helpers below call it too.
bool registerIconFont();

// "iconfont" at a size in points (the app's points are pixels of the 375-wide screen).
QFont iconFont(qreal size);

// The app's text face at `size` (bold or not) for a text that carries icon glyphs too:
// the application font's families, then the Simplified Chinese face (so Han characters
// never fall to another region's face), then "iconfont" for the private-use glyphs.
QFont textWithIconsFont(qreal size, bool bold = false);

// The one-character text of a glyph (0xE602 -> "\uE602").
inline QString glyphText(char16_t codePoint)
{
    return QString(QChar(codePoint));
}

// A square image `size` points wide showing the glyph in `color`, centred: how the
// screens turn a glyph into an image for image views and button backgrounds.
QPixmap iconImage(const QString& glyph, qreal size, const QColor& color);
inline QPixmap iconImage(char16_t codePoint, qreal size, const QColor& color)
{
    return iconImage(glyphText(codePoint), size, color);
}

} // namespace rwa

#pragma once
// Text measuring for layouts.
#include <QFont>
#include <QSizeF>
#include <QString>

class QTextLayout;
#include <optional>

namespace rwa {

// The system font at a size in points (the app's points are pixels of the 375-wide
// screen; sizes are rounded to whole pixels).
QFont systemFontOfSize(double size, bool bold = false);

// The single-line size of the text in the font: its advance width and the font's
// line height. Nothing else (no paragraph style, no kerning changes) is applied.
QSizeF sizeWithFont(const QString& text, const QFont& font);

// The size of the text laid out in lines no wider than maxSize.width() (breaking
// at word boundaries, inside a word only when it alone is too wide; "\n" starts a
// new line), measured from the first line's top. Not rounded. The height is at
// most maxSize.height(); callers pass a very large height and read the height.
QSizeF sizeWithFont(const QString& text, const QFont& font, const QSizeF& maxSize);

// The lines of `text` laid out in `layout` (made here, its alignment `horizontal`) as
// sizeWithFont measures them, no wider than `width`; returns their height. For a view
// that draws the text it was measured for.
qreal layOutWrapped(QTextLayout& layout, const QString& text, const QFont& font, qreal width,
                    Qt::Alignment horizontal = Qt::AlignLeft);

// The text on one line: each line break ("\r\n", "\n", "\r", U+2028, U+2029) becomes
// a blank, for a one-line label that shows the start of a text of several lines.
QString asOneLine(const QString& text);

// Turns "\u" + four hexadecimal digits into the character they name, reading the
// text as an old-style property-list string literal would; other backslash escapes
// (\n, \t, \\, octal) are read the same way. Nothing when the text cannot be read
// (such as a lone backslash at its end).
std::optional<QString> replaceUnicode(const QString& text);

} // namespace rwa

/*
 * Text helpers: the system font at a given size, text measurement on one line or wrapped, and
 * clean-up of strings. Wrapped measuring goes through a layout function that callers can also use
 * with a QTextLayout of their own, to draw the same lines. Unicode escapes are decoded by turning
 * the text into a quoted property-list string and parsing that, so other backslash escapes are
 * decoded as well.
 */
#include "foundation/ui/NSStringRwa.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

namespace rwa {

QFont systemFontOfSize(double size, bool bold)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(qMax(1, qRound(size)));
    f.setBold(bold);
    return f;
}

// Measures the text as a single line, without wrapping; the height is one line's spacing whatever
// the text, even when it is empty.
QSizeF sizeWithFont(const QString& text, const QFont& font)
{
    const QFontMetricsF fm(font);
    return QSizeF(fm.horizontalAdvance(text), fm.lineSpacing());
}

qreal layOutWrapped(QTextLayout& layout, const QString& text, const QFont& font, qreal width, Qt::Alignment horizontal)
{
    QString t = text;
    // QTextLayout handles one paragraph and breaks lines at the line separator, not at "\n". The
    // replacement is made in a copy, and being one character for one it leaves text positions
    // unchanged.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(t);
    layout.setFont(font);
    QTextOption opt(horizontal);
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Must be set before line.height() is read, so that the font's leading counts in the
        // stacked height.
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// A width or height limit of zero or less means no limit. The height is cut to the limit, not to
// whole lines: three lines of 20 with a limit of 50 give 50.
QSizeF sizeWithFont(const QString& text, const QFont& font, const QSizeF& maxSize)
{
    if (text.isEmpty()) return QSizeF(0, 0);
    QTextLayout layout;
    layout.setCacheEnabled(true);
    const qreal maxWidth = maxSize.width() > 0 ? maxSize.width() : 1e9;
    qreal height = layOutWrapped(layout, text, font, maxWidth);
    qreal width = 0;
    // The widest line decides, so short text returns its own width and not the limit.
    for (int i = 0; i < layout.lineCount(); ++i) width = qMax(width, layout.lineAt(i).naturalTextWidth());
    if (maxSize.height() > 0) height = qMin(height, maxSize.height());
    return QSizeF(qMin(width, maxWidth), height);
}

namespace {

// Returns -1 for a character that is not a hexadecimal digit, which ends the digit loop in
// parseQuoted().
int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Reads a double-quoted old-style property-list string starting at s[0] == '"'.
// Returns the string when the literal spans the whole input.
std::optional<QString> parseQuoted(const QString& s)
{
    if (s.isEmpty() || s.at(0) != QLatin1Char('"')) return std::nullopt;
    QString out;
    qsizetype i = 1;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"')) {
            // The literal ends here; anything behind it makes the text unreadable.
            return i == n - 1 ? std::optional<QString>(out) : std::nullopt;
        }
        if (c != QLatin1Char('\\')) {
            out.append(c);
            ++i;
            continue;
        }
        // A backslash with nothing behind it makes the text unreadable.
        if (++i >= n) return std::nullopt;
        const QChar e = s.at(i++);
        switch (e.unicode()) {
        case 'a':
            out.append(QChar(0x07));
            break;
        case 'b':
            out.append(QChar(0x08));
            break;
        case 'f':
            out.append(QChar(0x0C));
            break;
        case 'n':
            out.append(QChar(0x0A));
            break;
        case 'r':
            out.append(QChar(0x0D));
            break;
        case 't':
            out.append(QChar(0x09));
            break;
        case 'v':
            out.append(QChar(0x0B));
            break;
        case 'U': {
            // Up to four hexadecimal digits.
            uint code = 0;
            int digits = 0;
            // Stops at the first other character, so fewer than four digits are accepted: "\U41"
            // followed by a space gives U+0041.
            while (digits < 4 && i < n && hexValue(s.at(i)) >= 0) {
                code = code * 16 + uint(hexValue(s.at(i)));
                ++i;
                ++digits;
            }
            out.append(QChar(char16_t(code)));
            break;
        }
        default:
            if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                // Up to three octal digits.
                uint code = uint(e.unicode() - '0');
                int digits = 1;
                while (digits < 3 && i < n && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('7')) {
                    code = code * 8 + uint(s.at(i).unicode() - '0');
                    ++i;
                    ++digits;
                }
                // Three octal digits can exceed a byte, so only the low eight bits are kept:
                // "\777" is 511 and becomes 255.
                out.append(QChar(char16_t(code & 0xFF)));
            } else {
                out.append(e);
            }
            break;
        }
    }
    return std::nullopt; // no closing quote
}

} // namespace

QString asOneLine(const QString& text)
{
    QString out = text;
    // Done before the single characters, so that a CR LF pair becomes one space and not two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : out)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out;
}

std::optional<QString> replaceUnicode(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("\\u"), QLatin1String("\\U"));
    // Escapes the text's own quotes before the outer pair is added, so that they do not end the
    // literal early.
    s.replace(QLatin1String("\""), QLatin1String("\\\""));
    s = QLatin1Char('"') + s + QLatin1Char('"');
    return parseQuoted(s);
}

} // namespace rwa

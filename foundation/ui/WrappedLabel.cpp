#include "foundation/ui/WrappedLabel.h"

#include "foundation/ui/NSStringRwa.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace rwa {

namespace {

// The wrapped lines of `label` that fit its height (at least one); `cut` tells whether
// text goes on below the last of them.
struct Fitting {
    int lines = 0;
    qreal height = 0; // of those lines
    bool cut = false;
};

Fitting fitting(const QTextLayout& layout, qreal room)
{
    Fitting f;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const qreal h = layout.lineAt(i).height();
        if (f.lines > 0 && f.height + h > room + 0.5) {
            f.cut = true;
            break;
        }
        f.height += h;
        ++f.lines;
    }
    return f;
}

// The last line shown of a cut text: from its start to the text's end, elided to the width.
QString elidedLast(const QLabel* label, const QTextLayout& layout, int line, qreal width)
{
    // What follows reads on as one line: the breaks before it go, a run of them between
    // words is one blank.
    const QString from = layout.text().mid(layout.lineAt(line).textStart());
    QString rest;
    bool afterBreak = false;
    for (const QChar c : from) {
        if (c == QChar::LineSeparator) {
            afterBreak = !rest.isEmpty();
            continue;
        }
        if (afterBreak) rest += QLatin1Char(' ');
        afterBreak = false;
        rest += c;
    }
    return QFontMetricsF(label->font()).elidedText(rest, Qt::ElideRight, width);
}

} // namespace

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent)
{}

QStringList WrappedLabel::shownLines() const
{
    const QRectF area = contentsRect();
    QTextLayout layout;
    layOutWrapped(layout, text(), font(), area.width(), alignment() & Qt::AlignHorizontal_Mask);
    const Fitting f = wordWrap() ? fitting(layout, area.height()) : Fitting{layout.lineCount(), 0, false};
    QStringList out;
    for (int i = 0; i < f.lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        QString shown = f.cut && i == f.lines - 1 ? elidedLast(this, layout, i, area.width())
                                                  : layout.text().mid(line.textStart(), line.textLength());
        if (shown.endsWith(QChar::LineSeparator)) shown.chop(1); // the break that ends it
        out << shown;
    }
    return out;
}

void WrappedLabel::paintEvent(QPaintEvent* e)
{
    if (!wordWrap()) {
        QLabel::paintEvent(e);
        return;
    }
    const QRectF area = contentsRect();
    QTextLayout layout;
    const qreal height = layOutWrapped(layout, text(), font(), area.width(), alignment() & Qt::AlignHorizontal_Mask);
    const Fitting f = fitting(layout, area.height());
    const qreal shown = f.cut ? f.height : height;
    qreal top = area.top();
    if (alignment() & Qt::AlignVCenter) top += (area.height() - shown) / 2;
    else if (alignment() & Qt::AlignBottom) top += area.height() - shown;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    if (!f.cut) {
        layout.draw(&painter, QPointF(area.left(), top));
        return;
    }
    // The lines that fit, the last one ending in "…".
    for (int i = 0; i < f.lines - 1; ++i) layout.lineAt(i).draw(&painter, QPointF(area.left(), top));
    const QTextLine last = layout.lineAt(f.lines - 1);
    const QRectF lastRect(area.left(), top + last.y(), area.width(), last.height());
    painter.setFont(font());
    painter.drawText(lastRect, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                     elidedLast(this, layout, f.lines - 1, area.width()));
}

} // namespace rwa

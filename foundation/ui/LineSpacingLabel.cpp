/*
 * Measures and paints wrapped text with extra space between its lines. One layout routine serves
 * both the height calculation and the painting, so the two agree on line breaks for the same
 * width. Layouts are rebuilt on each call and nothing is cached, so a change of text, font or
 * alignment needs no invalidation here.
 */
#include "foundation/ui/LineSpacingLabel.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace rwa {

namespace {

// Owns the paragraph layouts and deletes them at the end of the scope. It must not be copied, or
// both copies would delete the same layouts.
struct Laid {
    QList<QTextLayout*> paragraphs;
    double height = 0;
    ~Laid() { qDeleteAll(paragraphs); }
};

// Lays the text out in paragraphs ("\n") and lines no wider than `width`.
void layoutText(const QString& text, const QFont& font, double width, double spacing, Qt::Alignment align, Laid& out)
{
    const QStringList paras = text.split(QLatin1Char('\n'));
    double y = 0;
    bool first = true;
    for (const QString& para : paras) {
        auto* layout = new QTextLayout(para, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        opt.setAlignment(align & Qt::AlignHorizontal_Mask);
        layout->setTextOption(opt);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            // Keeps the line width positive when the label has no width yet.
            line.setLineWidth(qMax(1.0, width));
            if (!first) y += spacing;
            first = false;
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        out.paragraphs.append(layout);
    }
    out.height = y;
}

} // namespace

LineSpacingLabel::LineSpacingLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
}

LineSpacingLabel::LineSpacingLabel(const QString& text, double lineSpacing, QWidget* parent)
    : QLabel(text, parent), m_lineSpacing(lineSpacing)
{
    setWordWrap(true);
}

void LineSpacingLabel::setLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    // The spacing changes the needed height, so the parent layout must ask again; update() alone
    // would only repaint.
    updateGeometry();
    update();
}

double LineSpacingLabel::textHeightForWidth(double width) const
{
    if (text().isEmpty()) return 0;
    Laid laid;
    layoutText(text(), font(), width, m_lineSpacing, alignment(), laid);
    return laid.height;
}

int LineSpacingLabel::heightForWidth(int width) const
{
    // Rounded up so that a fractional height does not cut the last line: 40.2 becomes 41.
    return qCeil(textHeightForWidth(width));
}

QSize LineSpacingLabel::sizeHint() const
{
    // Before the label has a width, 200 is assumed so that a height can be computed at all.
    const int w = width() > 0 ? width() : 200;
    return QSize(w, heightForWidth(w));
}

void LineSpacingLabel::paintEvent(QPaintEvent*)
{
    if (text().isEmpty()) return;
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRectF box = contentsRect();
    Laid laid;
    layoutText(text(), font(), box.width(), m_lineSpacing, alignment(), laid);
    // Centred vertically, like the platform's labels; the top lines win when it overflows.
    const double top = box.top() + qMax(0.0, (box.height() - laid.height) / 2.0);
    p.setClipRect(box);
    // Line positions already run on from one paragraph to the next, so all layouts share one
    // origin.
    for (QTextLayout* layout : laid.paragraphs) layout->draw(&p, QPointF(box.left(), top));
}

} // namespace rwa

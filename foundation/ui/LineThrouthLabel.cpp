/*
 * Paints a label as usual and then fills a thin bar across its text, computed from the current
 * text, font and size at each paint.
 */
#include "foundation/ui/LineThrouthLabel.h"

#include "foundation/ui/NSStringRwa.h"

#include <QPainter>

namespace rwa {

LineThrouthLabel::LineThrouthLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

LineThrouthLabel::LineThrouthLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
}

QRectF LineThrouthLabel::strikeRect() const
{
    // For a label 100 wide and 20 high with text 60 wide, the bar starts at x = 20, y = 8.
    const double textWidth = sizeWithFont(text(), font()).width();
    return QRectF((width() - textWidth) / 2.0, 0.4 * height(), textWidth, 1);
}

void LineThrouthLabel::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (text().isEmpty()) return;
    QPainter p(this);
    p.fillRect(strikeRect(), palette().color(foregroundRole()));
}

} // namespace rwa

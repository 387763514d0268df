#include "foundation/ui/HyperlinksButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rwa {

HyperlinksButton::HyperlinksButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
}

HyperlinksButton::HyperlinksButton(const QString& title, QWidget* parent) : QPushButton(title, parent)
{
    setFlat(true);
}

void HyperlinksButton::setColor(const QColor& color)
{
    m_lineColor = color;
    update();
}

QRectF HyperlinksButton::titleRect() const
{
    const QFontMetricsF fm(font());
    const double w = qMin<double>(fm.horizontalAdvance(text()), width());
    const double h = fm.height();
    return QRectF((width() - w) / 2.0, (height() - h) / 2.0, w, h);
}

QLineF HyperlinksButton::underline() const
{
    const QRectF label = titleRect();
    // The title's line box ends at the font's descent under the baseline: the line runs
    // one point under it (a line just under the baseline would cross the Han glyphs and
    // the descenders), on a whole pixel row, inside the button.
    const double y = std::min(std::ceil(label.bottom()) + 1, std::max(0.0, double(height()) - 1));
    return QLineF(label.x(), y, label.x() + label.width(), y);
}

void HyperlinksButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    if (text().isEmpty()) return;
    QPainter p(this);
    p.setPen(QPen(m_lineColor.isValid() ? m_lineColor : QColor(Qt::black), 1));
    p.drawLine(underline());
}

} // namespace rwa

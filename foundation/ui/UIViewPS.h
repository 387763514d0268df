#pragma once
// Frame accessors and layer corner/border setters for any view. Each setter reads
// the current frame (or centre) and writes it back whole with one member changed,
// so the view moves or resizes at once and keeps its other members.
// Widgets have whole-point frames: written values are rounded to the nearest point.
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

namespace rwa::ps {

double x(const QWidget* v);
double y(const QWidget* v);
double width(const QWidget* v);
double height(const QWidget* v);
double centerX(const QWidget* v);
double centerY(const QWidget* v);
QPointF origin(const QWidget* v);
QSizeF size(const QWidget* v);

void setX(QWidget* v, double value);
void setY(QWidget* v, double value);
void setWidth(QWidget* v, double value);
void setHeight(QWidget* v, double value);
void setCenterX(QWidget* v, double value);
void setCenterY(QWidget* v, double value);
void setOrigin(QWidget* v, const QPointF& value);
void setSize(QWidget* v, const QSizeF& value);

// Clips the view and its children to its bounds with rounded corners of `radius`,
// drawn with a smooth edge (roundCorners, kept through later resizes). The radius is
// kept in the property "rwaCornerRadius".
void setLayerWithCr(QWidget* v, double radius);
double cornerRadius(const QWidget* v);

// A border of `width` in `color` drawn over the view's edges (kept through resizes;
// properties "rwaBorderColor" and "rwaBorderWidth"). A width of 0 removes it.
void setBorderWithColor(QWidget* v, const QColor& color, double width);

} // namespace rwa::ps

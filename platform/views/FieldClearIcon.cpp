#include "platform/views/FieldClearIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>

namespace rwa::FieldClearIcon {

namespace {

// The disc's grey and the cross's white, as a phone's clear button.
constexpr QRgb kDisc = qRgb(199, 199, 204);
constexpr QRgb kCross = qRgb(255, 255, 255);

QPixmap drawn(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kDisc));
    const double margin = side / 16.0;
    p.drawEllipse(QRectF(margin, margin, side - 2 * margin, side - 2 * margin));
    QPen pen(QColor(kCross), side / 10.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const double a = side * 0.34, b = side - a;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(b, a), QPointF(a, b));
    return pixmap;
}

class ClearIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_LineEditClearButton) return FieldClearIcon::icon();
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

QIcon icon()
{
    static const QIcon made = [] {
        QIcon i;
        i.addPixmap(drawn(16));
        i.addPixmap(drawn(32));
        return i;
    }();
    return made;
}

void install()
{
    static bool installed = false;
    if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    installed = true;
    // A new instance of the style in use as the base: the application deletes its old
    // style when it takes the new one.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new ClearIconStyle(base));
}

} // namespace rwa::FieldClearIcon

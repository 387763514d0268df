/*
 * Makes the push buttons a screen puts in its navigation bar: the factory's back button under a
 * fixed object name, a zero-size spacer and a white text item.
 */
#include "foundation/ui/BarItems.h"

#include "foundation/ui/RWUIFactory.h"

namespace rwa {

QPushButton* backBarItem(QObject* target, std::function<void()> action, const QColor& tint)
{
    QPushButton* b = RWUIFactory::createBackBarButtonItemWithTarget(target, std::move(action));
    b->setObjectName(QStringLiteral("backBBI"));
    // A default-constructed QColor is invalid, so leaving out the tint keeps the factory's own
    // glyph colour.
    if (tint.isValid()) RWUIFactory::setTint(b, tint);
    return b;
}

QPushButton* emptyBarItem(const QString& name)
{
    auto* b = new QPushButton();
    b->setObjectName(name);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->resize(0, 0);
    return b;
}

QPushButton* textBarItem(const QString& name, const QString& title, int width)
{
    auto* b = new QPushButton(title);
    b->setObjectName(name);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Alpha 110 of 255 leaves disabled text about 43 % opaque.
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; font-size: 16px; }"
                                    "QPushButton:disabled { color: rgba(255,255,255,110); }"));
    b->resize(width, 30);
    return b;
}

} // namespace rwa

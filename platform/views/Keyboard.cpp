/*
 * Packs a keyboard's end frame and duration into the will-show and will-hide notifications and
 * reads them back, so that posters and listeners share one format.
 */
#include "platform/views/Keyboard.h"

#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QVariantMap>

namespace rwa {

void Keyboard::postWillShow(double height, double durationSeconds)
{
    const QSize screen = Application::mainScreenSize();
    QVariantMap info;
    // On a screen 800 high, a keyboard of 216 has its top at 584.
    info.insert(frameEndKey(), QRectF(0, screen.height() - height, screen.width(), height));
    info.insert(animationDurationKey(), durationSeconds);
    NotificationCenter::defaultCenter().post(willShowNotification(), nullptr, info);
}

void Keyboard::postWillHide(double height, double durationSeconds)
{
    const QSize screen = Application::mainScreenSize();
    QVariantMap info;
    // Only the top moves, to the screen's lower edge; the height is kept, so height() does not
    // tell hiding from showing.
    info.insert(frameEndKey(), QRectF(0, screen.height(), screen.width(), height));
    info.insert(animationDurationKey(), durationSeconds);
    NotificationCenter::defaultCenter().post(willHideNotification(), nullptr, info);
}

QRectF Keyboard::endFrame(const Notification& n)
{
    const QVariant v = n.userInfo.value(frameEndKey());
    if (v.canConvert<QRectF>()) return v.toRectF();
    return {};
}

double Keyboard::animationDuration(const Notification& n)
{
    bool ok = false;
    const double d = n.userInfo.value(animationDurationKey()).toDouble(&ok);
    // A missing, unreadable or negative duration reads as 0.
    return ok && d > 0 ? d : 0.0;
}

} // namespace rwa

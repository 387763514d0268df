#pragma once
// The on-screen keyboard, as far as screens need it: it posts a notification
// before it shows (with its end frame and animation duration) and before it
// hides. On the desktop nothing shows a keyboard by itself; input handling or
// tests call the post functions.
#include <QRectF>
#include <QString>

#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"

namespace rwa {

struct Keyboard {
    // Notification names and user-info keys.
    static QString willShowNotification() { return notify::kKeyboardWillShow; }
    static QString willHideNotification() { return notify::kKeyboardWillHide; }
    static QString frameEndKey() { return QStringLiteral("UIKeyboardFrameEndUserInfoKey"); } // QRectF, screen points
    static QString animationDurationKey() { return QStringLiteral("UIKeyboardAnimationDurationUserInfoKey"); } // double, seconds

    static constexpr double kDefaultDuration = 0.25;
    static constexpr double kDefaultHeight = 216.0;

    // Posts will-show with a keyboard of `height` rising from the bottom of the main screen.
    static void postWillShow(double height = kDefaultHeight, double durationSeconds = kDefaultDuration);
    // Posts will-hide; the end frame lies below the main screen.
    static void postWillHide(double height = kDefaultHeight, double durationSeconds = kDefaultDuration);

    // Readers of a keyboard notification (0 when the key is missing).
    static QRectF endFrame(const Notification& n);
    static double height(const Notification& n) { return endFrame(n).height(); }
    static double animationDuration(const Notification& n);
};

} // namespace rwa

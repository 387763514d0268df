#pragma once
// The no-network banner of the tab screens. A screen observes the reachability
// notification of its screen code in its view-did-load step; on it, with
// AppState::AFNetWork false, it shows the banner (a new Alert kept in its
// `alert` property, the screen as target, y 64 in its view or its table's
// header), and with AFNetWork true it hides it. Its onTap2 and its
// view-will-disappear step hide the banner too. What an empty list shows is the
// screen's own business.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "foundation/ui/Alert.h"

namespace rwa::networkErrorBanner {

inline QString text()
{
    return QStringLiteral("网络异常，请检查网络");
}
constexpr double kY = 64; // under the 64-point navigation bar

// The reachability notification that the app posts while the screen of
// `afNetWorkNumber` is on view (notify::reachableOnScreen): 0 "AFNetworkisConnectionAvailableZero",
// 1 "...One", 2 "...Two", 3 "...Three"; empty for every other code.
QString notificationForScreen(qint64 afNetWorkNumber);

// Replaces `alert` with a new Alert (the previous one goes; a banner it still
// shows stays where it is) and shows the banner with text() in `container` at `y`;
// the banner's glyph sends onTap2 to `target`. Returns the new alert.
Alert* show(QPointer<Alert>& alert, QObject* target, QWidget* container, double y = kY);
// The same, installed as the table view's header at y 0.
Alert* showInTable(QPointer<Alert>& alert, QObject* target, QWidget* tableView);
// Hides the banner of `alert` (nothing when there is none).
void hide(Alert* alert);

} // namespace rwa::networkErrorBanner

/*
 * Puts up and takes down the no-network banner for screens that each keep one Alert in a QPointer:
 * both ways of showing it first swap in a fresh Alert parented to the given view.
 */
#include "foundation/ui/NetworkErrorBanner.h"

#include "platform/core/NotificationNames.h"

namespace rwa::networkErrorBanner {

QString notificationForScreen(qint64 afNetWorkNumber)
{
    return notify::reachableOnScreen(afNetWorkNumber);
}

namespace {
Alert* replaceAlert(QPointer<Alert>& alert, QWidget* holder)
{
    // deleteLater leaves the old alert alive until the event loop runs again.
    if (alert) alert->deleteLater();
    alert = new Alert(holder);
    return alert;
}
} // namespace

Alert* show(QPointer<Alert>& alert, QObject* target, QWidget* container, double y)
{
    if (!container) return nullptr;
    Alert* a = replaceAlert(alert, container);
    a->showMessageNetwork2(text(), target, container, y);
    return a;
}

Alert* showInTable(QPointer<Alert>& alert, QObject* target, QWidget* tableView)
{
    if (!tableView) return nullptr;
    Alert* a = replaceAlert(alert, tableView);
    a->showMessageNetwork(text(), tableView, target, 0);
    return a;
}

void hide(Alert* alert)
{
    if (alert) alert->showNetworkhide();
}

} // namespace rwa::networkErrorBanner

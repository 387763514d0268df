#include "foundation/ui/PhoneCallConfirm.h"

#include "foundation/ui/Alert.h"
#include "platform/kits/ExternalUrlKit.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rwa {

QString PhoneCallConfirm::messageFor(const QString& number)
{
    return QStringLiteral("确定拨打 %1 吗？").arg(number);
}

Alert* PhoneCallConfirm::confirmCall(const QString& number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) return nullptr;
    auto* alert = new Alert(titleText(), messageFor(trimmed), nullptr, cancelTitle(), {callTitle()});
    alert->setObjectName(QStringLiteral("phoneCallConfirm"));
    alert->setClickBlock([trimmed](Alert*, qint64 index) {
        if (index == 1 && !ExternalUrlKit::shared().callPhone(trimmed)) showUnreachable(trimmed);
    });
    alert->show();
    return alert;
}

QString PhoneCallConfirm::unreachableMessageFor(const QString& number)
{
    return QStringLiteral("这台电脑无法拨打电话，请用手机拨打：\n%1").arg(number);
}

Alert* PhoneCallConfirm::showUnreachable(const QString& number)
{
    auto* alert = new Alert(unreachableTitle(), unreachableMessageFor(number), nullptr, dismissTitle(), {copyTitle()});
    alert->setObjectName(QStringLiteral("phoneCallUnreachable"));
    alert->setMessageSelectable(true);
    alert->setClickBlock([number](Alert*, qint64 index) {
        if (index != 1) return;
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(number);
    });
    alert->show();
    return alert;
}

} // namespace rwa

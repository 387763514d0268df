/*
 * Asks before a call is placed and, when the desktop does not take the number, offers it for
 * copying instead; the answer arrives through the click block, not through confirmCall's return
 * value.
 */
#include "foundation/ui/PhoneCallConfirm.h"

#include "foundation/ui/Alert.h"
#include "foundation/ui/WebLinkHandOff.h"
#include "platform/kits/ExternalUrlKit.h"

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
    // The block keeps its own copy of the trimmed number because it can run after this function
    // has returned. Index 1 stands for the call button; another index places no call.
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
    return WebLinkHandOff::showCopyable(unreachableTitle(), unreachableMessageFor(number), number,
                                        QStringLiteral("phoneCallUnreachable"));
}

} // namespace rwa

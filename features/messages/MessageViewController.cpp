#include "features/messages/MessageViewController.h"

#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ValueReading.h"

namespace rwa {

MessageViewController::MessageViewController(QObject* parent) : ViewController(parent)
{
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, QStringLiteral("messageViewcontroller"), [this](const Notification&) { messageViewcontroller(); });
    nc.addObserver(this, QStringLiteral("AllSystemMessageCount"),
                   [this](const Notification& n) { AllSystemMessageCount(n); });
}

MessageViewController::~MessageViewController() = default;

void MessageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The counts of the last badge reply, when one came before the tab was first shown.
    const QVariantList counts = AppState::shared()->noticeArray;
    for (int i = 0; i < m_rowCounts.size() && i < counts.size(); ++i) m_rowCounts[i] = readInteger(counts[i]);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("AFNetworkisConnectionAvailableThree"),
                                                    [this](const Notification&) { networkStatusChanged(); });
}

void MessageViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    AppState::shared()->notiMessBool = true;
}

void MessageViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void MessageViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    AppState::shared()->notiMessBool = false;
}

void MessageViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = ScreenCodeNone;
}

void MessageViewController::messageViewcontroller() {}

void MessageViewController::networkStatusChanged() {}

void MessageViewController::AllSystemMessageCount(const Notification& notification)
{
    const QVariantMap& info = notification.userInfo;
    // The sender swaps "profileReadCount" and "PhotoComment"; read in this order they
    // land on the rows profile likes, photo likes, visitors, system notices.
    const char* keys[] = {"profileSayGoodCount", "profileReadCount", "PhotoComment", "SystemMessageCount"};
    for (int i = 0; i < 4; ++i) m_rowCounts[i] = readInteger(describe(info.value(QString::fromLatin1(keys[i]))));
}

} // namespace rwa

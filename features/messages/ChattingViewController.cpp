#include "features/messages/ChattingViewController.h"

#include "foundation/models/PushPayload.h"
#include "platform/core/NotificationCenter.h"

namespace rwa {

ChattingViewController::ChattingViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("聊天"));
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, QStringLiteral("notiChatMessage"),
                   [this](const Notification& n) { notiChatMessage(n.userInfo); });
    nc.addObserver(this, QStringLiteral("notiChatMessage2"), [this](const Notification&) { notiChatMessage2(); });
}

ChattingViewController::~ChattingViewController() = default;

void ChattingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    AppState::shared()->setDelegate2(this, this);
}

void ChattingViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    AppState* app = AppState::shared();
    app->setDelegate2(this, this);
    app->notiChatBool = true;
}

void ChattingViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    AppState* app = AppState::shared();
    app->notiChatBool = false;
    app->choozeBool = false;
}

void ChattingViewController::notiChatMessage(const QVariantMap& userInfo)
{
    const PushPayload push(userInfo);
    if (push.messageType() != kChatMessageType || push.sendPushMemberID() != number) return;
    m_received << push.contentText();
}

void ChattingViewController::notiChatMessage2() {}

} // namespace rwa

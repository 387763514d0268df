#pragma once
// The chat with one counterpart. Opened with plain construction; the opener sets
// the counterpart's member id (`number`) and member type (`MemberNumber`) and
// pushes it. While on view AppDelegate::notiChatBool is set, and the screen is the
// application delegate's second delegate: chat messages of the in-app push channel
// from its counterpart are appended to the conversation.
#include "foundation/models/AppState.h"
#include "platform/views/ViewController.h"

#include <QStringList>

namespace rwa {

struct Notification;

class ChattingViewController : public ViewController, public AppJumeDelegate2 {
    Q_OBJECT
public:
    static constexpr qint64 kChatMessageType = 2;

    explicit ChattingViewController(QObject* parent = nullptr);
    ~ChattingViewController() override;

    qint64 number = 0;        // the counterpart's member id
    qint64 MemberNumber = 0;  // the counterpart's member type (4 adds a tool-bar button)
    qint64 MCIDNumber = 0;    // the conversation row's id (kept, not sent)

    // The texts received while the chat is open, oldest first.
    QStringList receivedMessages() const { return m_received; }

    // A chat message ("content", "MessageType", "SendPushMemberID"): appended as a
    // received message when it is a chat message from this chat's counterpart.
    void notiChatMessage(const QVariantMap& userInfo) override;
    // Reload the conversation from page 1.
    void notiChatMessage2() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QStringList m_received;
};

} // namespace rwa

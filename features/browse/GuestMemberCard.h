#pragma once
// The member card as guest browsing hosts it: the scroll view "webView" with the
// card's content and the bottom bar "datingView" with "没兴趣" and "约会邀请".
#include "foundation/models/MemberInfo.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace rwa {

class ScrollView;

class GuestMemberCard : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    GuestMemberCard(QWidget* view, Action pass, Action invite);
    ~GuestMemberCard() override;

    QWidget* webView() const;
    QWidget* datingView() const { return m_datingView; }
    QPushButton* passButton() const { return m_pass; }
    QPushButton* inviteButton() const { return m_invite; }

    // Fills the card with `member`.
    void load(const MemberInfo& member);

private:
    QPointer<ScrollView> m_webView;
    QPointer<QWidget> m_datingView;
    QPointer<QPushButton> m_pass, m_invite;
    QPointer<QLabel> m_name;
};

} // namespace rwa

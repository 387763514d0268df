#pragma once
// Guest browsing ("瞄一瞄"): a visitor who has not signed in steps through the
// members the service proposes for a guest identity (a sex code and a device key),
// one member card at a time. "没兴趣" passes on the member on view and steps on;
// "约会邀请" opens the sign-in prompt (AimLookTangkuangView), whose choice this
// screen acts on: a WeChat, QQ or Weibo sign-in through the social kit and
// "/Member/SocialLogin", or the registration. When the list is used up, the end
// panel's "立即登录" leaves guest browsing for the landing screen.
//
// Created with plain construction by the guest entry, which sets Sex and
// DeviceToken and presents it as the root of its own navigation stack.
//
// The card is the shared MemberCard in its guest form: placeholder "noavatar_middle",
// no like button, no criteria clouds; its photos open the viewer in guest mode.
//
// Views (object names): "webView" (the card's scroll view), "datingView" (its bottom
// bar), "loadingCover" (while the list loads), the end panel (an EmptyStatePanel of
// kind GuestEnd), the reload panel "NotDataView" (tag 1), the back item "backBBI".
#include "features/browse/AimLookTangkuangView.h"
#include "foundation/models/MemberInfo.h"
#include "foundation/models/MemberList.h"
#include "foundation/ui/BarItems.h"
#include "platform/kits/SocialKit.h"
#include "platform/views/ViewController.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>

namespace rwa {

class Alert;
class AppState;
class EmptyStatePanel;
class MemberCard;
class ImageSequenceView;

class AimLookViewController : public ViewController, public AimLookTangkuangDelegate {
    Q_OBJECT
public:
    explicit AimLookViewController(QObject* parent = nullptr);
    ~AimLookViewController() override;

    static QString pageName() { return QStringLiteral("瞄一瞄"); }
    static QString listPath() { return QStringLiteral("/Dating/GetMYMMatch"); }
    static QString passPath() { return QStringLiteral("/Dating/DeleteMYMMatchMember"); }
    static QString signInPath() { return QStringLiteral("/Member/SocialLogin"); }
    static QString loadFailedText() { return QStringLiteral("网络异常"); }
    static constexpr int kReloadPanelTag = 1;
    static constexpr qint64 kMessageDelayMs = 500;
    static constexpr qint64 kRecheckDelayMs = 1000;
    static constexpr qint64 kStepMs = 700;
    static constexpr qint64 kLoadingCycleMs = 2000;

    // Set by the opener.
    QString Sex;         // "false" a man, "true" a woman
    QString DeviceToken; // the guest key

    // State.
    QVariantMap params;                // the list request's parameters
    QList<MemberInfo> memberInfos;     // the members of the last list, in reply order
    MemberInfo member;                 // the member on view
    int memberIndex = 0;               // index of `member` in memberInfos
    qint64 var11 = 0;                  // the position shown in the title, from 1
    qint64 countNumber = 0;            // the number of members of the last list
    bool heartNum = false;             // the reload panel stands over an empty list
    AppState* appdele = nullptr;       // set when the view loads
    QString OpenID, Token, SocialType; // the social sign-in in progress

    QPointer<Alert> alert;            // the network banner's alert
    QPointer<QWidget> NotDataView;    // the reload panel, if built
    QPointer<EmptyStatePanel> bgview; // the end panel on show, if any

    // Whether a member is on view (a list was loaded and not used up).
    bool hasMemberOnView() const;
    // The card (built when the view loads).
    MemberCard* card() const;
    QWidget* webView() const;
    QWidget* datingView() const;
    QWidget* loadingCover() const { return m_cover; }
    QPushButton* backBBI();
    // The prompt opened by the last "约会邀请", while it is up.
    AimLookTangkuangView* prompt() const { return m_prompt; }

    // Takes the list request's reply, read on a worker: its members (handed over in
    // one step), or the end panel, or (no object with a "MYM" list) a failed load.
    void takeList(MemberList& list);

    // AimLookTangkuangDelegate: the prompt's choice.
    void inputString(const QString& text) override;

public slots:
    void initData();
    void nextUser();
    void tapOnclick(QAbstractButton* sender = nullptr);  // "没兴趣"
    void tapOnclick1(QAbstractButton* sender = nullptr); // "约会邀请"
    void onTap2(QAbstractButton* sender = nullptr);      // the network banner's close
    void updata();                                       // the reload panel's button
    void loginOnclick();                                 // the end panel's "立即登录"
    void goBackAction();
    void isConnectionAvailableZero();
    void kuiLogin();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void showLoadingCover();
    void removeLoadingCover();
    void loadData();
    void showEndPanel();
    QWidget* offlineReloadPanel();
    void socialSignIn(SocialKit::Platform platform, const QString& type);
    void handleSignInReply(const QVariant& reply);

    QPointer<MemberCard> m_card;
    QPointer<QWidget> m_cover;
    QPointer<ImageSequenceView> m_coverImage;
    BarItemHolder<> m_backBBI;
    QPointer<AimLookTangkuangView> m_prompt;
};

} // namespace rwa

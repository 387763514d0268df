#pragma once
// The landing screen of a visitor without a stored session: phone login,
// registration, guest browsing, and the sign-in with a WeChat, QQ or Weibo
// account (socialSignIn). Created with plain construction; start-up makes it the
// window's root and the login screen's back action presents a new one.
//
// Views (object names): "login", "Register", "Scrollview" (with the feature
// picture "featureImage"), "aimBtn", "wxbtn" (tag 10011), "qqbtn" (tag 10012),
// "wbbtn" (tag 10013), "loginLabel", "phoneBtn".
#include "platform/kits/SocialKit.h"
#include "platform/views/ViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVariant>

namespace rwa {

class AppState;
class StateImageButton;

class GuideViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kWeChatTag = 10011;
    static constexpr int kQQTag = 10012;
    static constexpr int kWeiboTag = 10013; // any tag but the two above means Weibo

    explicit GuideViewController(QObject* parent = nullptr);
    ~GuideViewController() override;

    static QString pageName(); // "引导页"

    // Outlets (the view is loaded on first use).
    QPushButton* login();
    QPushButton* Register();
    QScrollArea* Scrollview();
    QPushButton* aimBtn();
    StateImageButton* wxbtn();
    StateImageButton* qqbtn();
    StateImageButton* wbbtn();
    QLabel* loginLabel();
    QPushButton* phoneBtn();

    // Properties.
    AppState* appdele = nullptr; // set when the view loads
    QString OpenID;              // platform user id of the last platform sign-in
    QString Token;               // its access token
    QString SocialType;          // "mobile" after loading; "wx", "qq" or "wb" after a platform sign-in

public slots:
    // Phone login: dismisses this screen when a member is stored, else presents a login screen.
    void Login();
    // Presents registration step 1.
    void regis();
    // Presents the guest entry in its own navigation stack.
    void AimLook();
    // The social sign-in on the platform that the sender's tag selects.
    void allwqwOnclick(QAbstractButton* sender);
    // Sends "/Member/SocialLogin" for the account in OpenID / Token / SocialType.
    void kuiLogin();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void handleSocialReply(const QVariant& reply);

    QPointer<QPushButton> m_login, m_register, m_aimBtn, m_phoneBtn;
    QPointer<QScrollArea> m_scrollview;
    QPointer<StateImageButton> m_wxbtn, m_qqbtn, m_wbbtn;
    QPointer<QLabel> m_loginLabel;
};

} // namespace rwa

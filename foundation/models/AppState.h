#pragma once
// The state that screens of every part of the app share: who the member is, the
// image prefix, what is on view, hand-over flags between screens and the push
// routing's bookkeeping. The application delegate made it at start-up; screens,
// the API client and the shell read and write its fields directly, on the main
// thread only.
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace rwa {

// The tab bar routes pushes through this.
class AppJumeDelegate {
public:
    virtual ~AppJumeDelegate() = default;
    virtual void networkDidReceiveMessage111(const QVariantMap& userInfo) = 0; // a push arrived while active
    virtual void networkDidReceiveMessage222(const QVariantMap& userInfo) = 0; // a push was opened, or launched the app
};

// The open chat screen takes chat pushes through this.
class AppJumeDelegate2 {
public:
    virtual ~AppJumeDelegate2() = default;
    virtual void notiChatMessage(const QVariantMap& userInfo) = 0;
    virtual void notiChatMessage2() = 0;
};

// The signed-in member's id as requests send it: the user default "MemberID" as text
// ("(null)" with none stored).
QString memberIdText();

class AppState : public QObject {
    Q_OBJECT
public:
    static AppState* shared(); // the one state of the run (created on first use)
    ~AppState() override;

    // Puts every field back to its launch value (a new run; tests).
    void resetToLaunchValues();
    // Member fields back to launch values at log-out, so the next member inherits nothing.
    void resetMemberFields();

    // --- member and session ---
    QString imgdomain;          // prefix of every image URL
    QString Photo1;             // own main photo (relative path)
    QString mobile;             // masked phone number
    QString PhoneVerifyStatus;  // "1" when the phone is verified
    QVariantMap dic;            // {"validateSatus": 1 when identity verified}
    qint64 MatchmakerCount = 0; // agent invitations left
    qint64 PhotoNo = 0;         // photos uploaded
    QVariantMap dataLoatDict;   // social profile of the last platform sign-in
    QByteArray deviceToken11;   // device token for remote notifications

    // --- screen and network ---
    qint64 AFNetWorkNumber = 5; // code of the screen on view
    bool AFNetWork = false;     // network reachable
    Window* window() const;     // the app's window
    void setWindow(Window* w);

    // --- launch and hand-over flags ---
    bool onTapchange = false;
    bool pushtypebool2 = false;
    bool activitiChange = false;
    bool changebtn = false;
    bool miaoyimiao = false;
    bool xieyiBool = false;
    bool toiuxiangBool = false;
    bool zeOutiaojianbool = false;
    bool payOnclick = false;
    qint64 payActivityID = 0; // the activity whose charge went to the payment kit last
    QString ToIDNoStr;
    QString ToMberIDStr;
    bool isShowOne = false;

    // --- push routing ---
    AppJumeDelegate* delegate() const;
    void setDelegate(AppJumeDelegate* d, QObject* lifetime); // weak: cleared when `lifetime` goes
    AppJumeDelegate2* delegate2() const;
    void setDelegate2(AppJumeDelegate2* d, QObject* lifetime);
    QVariantMap launchOptionsDic;
    qint64 stateBackground = 0;
    QVariantMap extras;
    qint64 pushNumber = 88;
    qint64 datingNoNumber = 88;
    qint64 sendPushMemberNumber = 0;
    bool notiMessBool = false;
    bool notiChatBool = false;
    bool notiLookBool = false;
    bool choozeBool = false;
    bool zidingyiBool = false;
    bool safetyBool = false;
    bool liaotianBool = false;
    QVariantList noticeArray;
    QString notReaderString;
    bool isDating = false;
    bool isConfirm = false;
    QString change1, change2, change3, change4;
    QPointer<NavigationController> nav1, nav2, nav3, nav4, nav5;

private:
    AppState();
    QPointer<Window> m_window;
    AppJumeDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateLife;
    AppJumeDelegate2* m_delegate2 = nullptr;
    QPointer<QObject> m_delegate2Life;
};

} // namespace rwa

#pragma once
// The five-tab bar: proposals, date arrangement, confirmed dates, messages and
// "我的", each in its own navigation stack; routes pushes and shows badge counts.
//
// The window's root while a member is signed in: every successful sign-in makes a
// new one. When its view loads it builds the tabs from the bundle's tab list
// ("tabbar": five entries of "view" class name and "title", in TabIndex order),
// stores the stacks in AppState::nav1 .. nav5, asks the service for the badge
// counts ("/Member/GetMemberDigitalAngleJson"), becomes the application delegate's
// push-routing delegate and routes the push that launched the app (once per run).
//
// Push roads handled here (see app/PushRouting.h for the routing itself):
//  - networkDidReceiveMessage222: a push opened from outside the app, or the launch push;
//  - networkDidReceiveMessage111: a push that arrived while the app was active;
//  - onTap3: the in-app push banner was tapped;
//  - pushtypeboolController / initData: the forced-offline alert and the log-out after it.
#include "app/AppDelegate.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/AlertDelegate.h"
#include "platform/views/TabBarControllerBase.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace rwa {

class NavigationController;
struct Notification;

class TabBarController : public TabBarControllerBase, public AppJumeDelegate, public AlertDelegate, public AlertBannerTarget {
    Q_OBJECT
public:
    static constexpr int kTabGlyphSize = 24;
    static constexpr qint64 kSafetyResetMs = 10 * 1000; // safetyBool back to NO after "safetyHome"

    // Glyphs of the tab items (normal, selected), in tab order.
    static char16_t normalGlyph(int index);
    static char16_t selectedGlyph(int index);

    explicit TabBarController(QObject* parent = nullptr);
    ~TabBarController() override;

    // --- state ---
    QVariantMap extras;       // the last push of the remote channel, with "content" added
    QVariantList noticeArray; // the four notice counts of the last badge reply
    bool isValistaus = false; // the last routed push was an identity-verification result (type 14)
    bool isGodata = false;    // once-guard of the date / "我的" routing
    QPointer<Alert> view1;    // carries the in-app push banner
    QPointer<Alert> alert;    // the forced-offline alert

    // --- tabs ---
    // Builds the five tabs from the bundle's tab list.
    void createUI();
    // The navigation stack of a tab (AppState::nav1 for 0 .. nav5 for 4); none for other indexes.
    NavigationController* formNav(qint64 index) const;
    // The image of a tab item, normal or selected (null until the tabs are built).
    QPixmap tabItemImage(int index, bool selected) const;

    // --- badge counts ---
    // Requests the badge counts; the reply updates the tab badges and the app-wide counters.
    void getData();
    // What a badge reply does (the first element of the reply list is the counts' dictionary).
    void applyBadgeReply(const QVariant& reply);
    // The member's phone number as the app shows it: the characters at positions 3 to 8
    // hidden behind "******"; a missing number gives "", a shorter one stays as it is.
    static QString maskedMobile(const QString& mobileText);

    // --- screen openers (on the selected tab's stack) ---
    // Opens the chat with AppState::sendPushMemberNumber.
    void goChaingControler();
    // Opens the confirmed date AppState::datingNoNumber.
    void DatingCounfontroll();
    // Opens the identity verification ("AuthentiController").
    void push();
    // Presents the follow-up of a date from the key window's root, in its own stack.
    void presentDateFollowUp(const QString& datingNo);
    // "safetyHome": the follow-up for the user info's "DatingNo"; safetyBool clears 10 s later.
    void safetyHome(const QVariantMap& userInfo);

    // --- pop-ups and keyboard ---
    // Removes every pop-up from every window (alerts, picker sheets, verification and
    // guest sign-in pop-ups, action sheets).
    void closeModalView();
    // Ends text entry anywhere in the app.
    void hideKeyBoard();
    void dismissActionSheetAndAletrtViewInView(QWidget* view);
    bool dismissAllKeyBoardInView(QWidget* view);

    // --- push roads ---
    void networkDidReceiveMessage111(const QVariantMap& userInfo) override;
    void networkDidReceiveMessage222(const QVariantMap& userInfo) override;
    // The in-app push banner was tapped.
    void onTap3(QAbstractButton* sender) override;
    // Shows the in-app push banner for the current `extras`.
    void showPushBanner();
    // "pushtypetabcontroll": the forced-offline alert, at most once per 8 s.
    void pushtypeboolController();
    // The alert's button: the session goes and the login screen comes.
    void initData();

    // Whether this tab bar is its window's root: a tab bar that a new sign-in has
    // replaced no longer reacts to the app's notifications.
    bool isWindowRoot() const;

protected:
    void viewDidLoad() override;

private:
    void decorateTabItems();
    // The other tabs' screens get their views made ahead while the member is idle, one
    // a step, and their texts drawn off screen in the step after: the first switch to a
    // tab then shows what is made. What a screen starts as it loads waits for the switch.
    void buildNextTabAhead();
    void afterIdle(std::function<void()> step);
    QList<QPixmap> m_normalImages, m_selectedImages;
};

} // namespace rwa

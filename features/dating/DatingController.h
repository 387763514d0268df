#pragma once
// The daily proposals: root of the first tab. It loads the members the service
// proposes for the day ("/Dating/MemberDatingJson") and shows them one at a time
// on the member card; every accepted pass, consideration or invitation moves on
// to the next member with a move-in transition, and after the last one the end
// panel shows. While nothing is on show and the network is missing a reload
// panel covers the screen. After each load the prompts of the stored sign-in
// reply run (photo upload, identity, push permission, update).
#include "features/common/MemberCard.h"
#include "foundation/models/MemberInfo.h"
#include "foundation/ui/Alert.h"
#include "platform/views/ViewController.h"

#include <QList>
#include <QPointer>

namespace rwa {

class EmptyStatePanel;
class ImageSequenceView;

class DatingController : public ViewController, public AlertBannerTarget {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 0;
    static constexpr qint64 kTransitionMs = 700;
    static constexpr qint64 kToastDelayMs = 500;
    static constexpr qint64 kRecheckMs = 1000;
    static constexpr int kReloadPanelTag = 1;

    // The kind of an invitation ("Status" of "/Dating/SendDating").
    enum DatingInviteMode : int { InviteInPerson = 2, InviteThroughAgent = 3 };

    explicit DatingController(QObject* parent = nullptr);
    ~DatingController() override;

    // Starts decoding the bundle pictures the screen and its card show as it first
    // loads, on workers: the tab bar comes up at sign-in without decoding them.
    static void prefetchPictures();

    // State (read by tests and the demo).
    QList<MemberInfo> memberInfos;
    MemberInfo member;
    int position = 0;
    qint64 var11 = 0;
    bool heartNum = false;
    QString tell;
    QPointer<Alert> alert;
    QPointer<QWidget> NotDataView;
    QPointer<QWidget> bgview;
    QPointer<QWidget> considerView; // the "考虑" tab
    QPointer<QLabel> ZYtjimage;
    QPointer<QPushButton> menuButton;
    MemberCard* card() const { return m_card; }
    QWidget* webView() const { return m_card ? m_card->webView.data() : nullptr; }
    QWidget* datingView() const { return m_card ? m_card->datingView.data() : nullptr; }
    QWidget* loadingCover() const { return m_cover; }
    bool hasMemberOnShow() const;

public slots:
    void networkStatusChanged(); // isConnectionAvailableZero
    void nextUser();
    void updata();
    // Actions on the member on show.
    void tapOnclick(); // no interest
    void consider();
    void tapOnclick1();                   // invitation: phone check, then the kind
    void tapOnClick(const QString& mode); // send the invitation
    void ZanRequest(QPushButton* button);
    void change(); // the menu
    void showReport();
    void loadReport(const QString& text);
    void callService();
    void changeRequirement();
    // Prompts.
    void photoCheck();
    void showArlet();

public:
    void onTap2(QAbstractButton* sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void loadProposals();
    void removeCover();
    void fillCard();
    void setTitleFor(const MemberInfo& m, qint64 number);
    void showEndPanel();
    void showReloadPanel();
    void createRightItem();
    void showVali();
    void alertShow();
    void showAlert();
    void showVerification(int type);

    MemberCard* m_card = nullptr;
    QPointer<QWidget> m_cover;
    QPointer<ImageSequenceView> m_coverImage;
    bool m_endShown = false;
};

} // namespace rwa

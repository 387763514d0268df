#pragma once
// Another member's full profile: the member card filled from "/Member/ViewToMember",
// and the actions on the member: pass ("没兴趣"), invite in person or through the
// service's agent, answer an invitation (accept or refuse), like or unlike, call the
// service, change the own criteria, report. Opened by the date lists, the confirmed
// dates, the date detail and the message lists, pushed without animation. Leaving
// after a change of the date state posts "freshCo" (the arrangement lists reload).
//
// Until the profile has arrived the bottom bar, "咨询专员" and "举报" do nothing, so no
// request goes out with a missing "MatchID" or "DatingNo"; a report names the member
// of this profile (its "MemberID"), never another card's.
#include "foundation/models/PreviewModel.h"
#include "foundation/ui/BarItems.h"
#include "platform/views/ViewController.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace rwa {

class MemberCard;

class LookFilesViewController : public ViewController {
    Q_OBJECT
    // What its openers set (they make it by class name).
    Q_PROPERTY(qint64 ToMemberID MEMBER ToMemberID)
    Q_PROPERTY(bool isOther MEMBER isOther)
    Q_PROPERTY(bool isChang MEMBER isChang)
    Q_PROPERTY(bool isDimss MEMBER isDimss)
    Q_PROPERTY(qint64 index MEMBER index)
    Q_PROPERTY(QString Page MEMBER Page)
public:
    explicit LookFilesViewController(QObject* parent = nullptr);
    ~LookFilesViewController() override;

    qint64 ToMemberID = 0; // the member shown ("/Member/ViewToMember")
    bool isOther = false;  // the profile is another member's
    bool isChang = false;  // opened from a date list (kept, not read)
    bool isDimss = false;  // opened from the expired dates: passed on to the criteria editor
    qint64 index = 0;      // the opener's row (kept, not read)
    QString Page;          // "Consider" or "undefined" (kept, not read)

    // The loaded record; none until the profile reply has arrived.
    const std::optional<PreviewModel>& member() const { return m_member; }
    QVariantMap params() const { return m_params; }
    bool isfCod() const { return m_isfCod; }
    MemberCard* card() const { return m_card; }
    QPushButton* menuButton() const { return m_menuButton; }
    QPushButton* backBBI();

    // What the profile reply does (a reply that is no dictionary counts as a failed request).
    void applyProfileReply(const QVariant& reply);

    // Actions of the card and the menu.
    void tapOnclick();                    // left button: no interest, or refuse
    void tapOnclick1();                   // right button: phone check, then invitation sheet or accept
    void tapOnClick(const QString& mode); // the invitation, "2" in person or "3" through the agent
    void dating(qint64 code);             // the answer, 1 accept or 0 refuse
    void ZanRequest(QPushButton* button);
    void change(); // the menu
    void callService();
    void changeRequirement();
    void showReport();
    void loadReport(const QString& text);
    void goBackAction();

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    void initData();
    void createRightItem();
    void closeBar(int look);

    std::optional<PreviewModel> m_member;
    QVariantMap m_params;
    bool m_isfCod = false;
    MemberCard* m_card = nullptr;
    QPointer<QPushButton> m_menuButton;
    BarItemHolder<> m_backBBI;
};

} // namespace rwa

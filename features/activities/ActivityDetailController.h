#pragma once
// One activity: its cover, title, short description and HTML body on a local page,
// the join button under it and a share item in the navigation bar. The page and the
// button come with the detail reply; before it (and after a failed or unreadable one)
// the screen stays empty.
//
// The page is built from the list's row: the title, the short description and the
// cover address are HTML-escaped (quotes too), and the body runs with JavaScript off,
// so nothing the service sends can run a script in the app.
//
// Joining: the phone and identity checks first (the verification pop-up when one
// fails), then a free activity (a charge of zero, empty or missing; read as a decimal)
// asks once and posts the join; any other charge opens the payment screen, and a paid
// join comes back as "SystemMessageCount".
#include "features/activities/ActivityObj.h"
#include "foundation/ui/BarItems.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/WebView.h"

#include <QPointer>
#include <QPushButton>
#include <QVariant>

namespace rwa {

class ActivityDetailController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit ActivityDetailController(QObject* parent = nullptr);
    ~ActivityDetailController() override;

    static QString screenTitle() { return QStringLiteral("活动详情"); }
    static QString pageTitle() { return QStringLiteral("珂维爱欢迎你过"); }

    // Set by the opener.
    ActivityObj activityObj;
    qint64 actiNumberID = 0;
    qint64 actiTypeNumber = 0;

    // From the detail reply.
    bool actiPayNumber = false;
    QString paystr;
    qint64 activitiNumber = 0;
    QString shareUrlStr;
    QString CoverImgUrl;
    QString activitiName;
    QString tell;
    double contentHeight = 0;

    // Whether a charge lets the member join without paying: zero, empty or missing.
    static bool isFreeCharge(const QString& charge);
    // The page for an activity: every value but the body escaped for HTML.
    static QString pageHtml(const QString& imgdomain, const ActivityObj& obj);
    // Text made safe for HTML text and attribute values (both quotes included).
    static QString escapeHtml(const QString& text);

    bool isDetailLoaded() const { return m_loaded; }
    // Replies and failures of the detail request handled so far.
    int detailAnswers() const { return m_answers; }
    QWidget* scrollView() const { return m_scrollView; }
    WebView* webView() const { return m_webView; }
    QPushButton* goSignupBtn() const { return m_goSignupBtn; }
    QPushButton* shareItem() const { return m_share; }
    QString loadedHtml() const { return m_html; }

    void loadData();
    void applyDetail(const QVariant& reply);
    // The join button's action.
    void join();
    // The share item's action.
    void share();

protected:
    void viewDidLoad() override;

private:
    void buildPage();
    void setJoined();
    void setButtonState(const QString& title, bool enabled);
    void postFreeJoin();

    QPointer<QWidget> m_scrollView;
    QPointer<WebView> m_webView;
    QPointer<QWidget> m_bottomBar;
    QPointer<QPushButton> m_goSignupBtn;
    BarItemHolder<> m_share;
    QString m_html;
    bool m_loaded = false;
    int m_answers = 0;
};

} // namespace rwa

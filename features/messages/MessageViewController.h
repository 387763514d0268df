#pragma once
// The messages tab: root of the fourth tab (TabMessages), created by class name from
// the bundle's tab list. One table holds the four fixed rows (likes of the profile,
// likes of photos, visitors, system notices) sorted among the member's conversations
// by the nearness of their dates, each with its unread count. The screen keeps the
// tab's badge in step with the counts, mirrors every loaded row into the
// conversation cache (RWADataBase), and opens the like and visitor lists, the
// notices and the chat.
//
// While on view the app-wide screen code is 3 and AppState::notiMessBool is set, so
// that chat pushes know the list is showing.
//
// A list hands its row's unread count back through AppState::notReaderString: the
// tap lowers the badge and zeroes the row at once; when the tab comes back on view a
// count other than "12345678" (nothing to hand back) and "0" goes back on the row of
// the list opened last, and on the badge.
//
// Pages: `pageIndex` is the last page that arrived. A pull-up asks for the page after
// it, so a page that failed is asked for again; each reply is placed by the page it
// asked for, and a reply to a request made before a reload is dropped.
#include "features/messages/RWAChatModel.h"
#include "foundation/ui/Alert.h"
#include "platform/views/SpareRows.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

namespace rwa {

struct Notification;

class MessageViewController : public ViewController,
                              public TableViewDataSource,
                              public TableViewDelegate,
                              public AlertBannerTarget {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 3;
    static constexpr double kRowHeight = 75;
    static constexpr qint64 kRecheckMs = 1000;
    // Rows made ahead (SpareRows): the first page shows a screenful of rows at once, and
    // making them was most of that turn. From kSpareRowsStartMs after the screen is made
    // (with the tab bar, at sign-in) one row is made a frame, until a screenful waits or
    // the first page has shown; the table takes them before it makes rows of its own.
    static constexpr qint64 kSpareRowsStartMs = 300;
    static constexpr qint64 kSpareRowGapMs = SpareRows::kGapMs;
    // As many rows as the table shows at most at once (a screen's height between the
    // navigation bar and the tab bar).
    static int spareRowsWanted();
    int spareRowCount() const;
    static QString nothingToHandBack() { return QStringLiteral("12345678"); }
    static QString defaultSystemMessage() { return QStringLiteral("珂维约会，真真实实的相亲约会平台。"); }

    explicit MessageViewController(QObject* parent = nullptr);
    ~MessageViewController() override;

    // The counts of the four fixed rows, in row order: profile likes, photo likes,
    // visitors, system notices (empty before any count arrived).
    QList<qint64> rowCounts() const { return noticeArray; }
    const QList<RWAChatModel>& rows() const { return messageArray; }
    qint64 currentPage() const { return pageIndex; }
    QString openedFixedRow() const { return pkeyString; }
    TableView* tableView() const { return m_tableView; }
    QWidget* notDataView() const { return m_notDataView; }
    Alert* alert() const { return m_alert; }
    // The counts requests of every messages tab of the run: sent, and answered or failed.
    // (The tab bar loads its badge counts from the same path.)
    static int countsRequestsSent();
    static int countsRequestsDone();
    // How many replies of each request have been handled (bad ones included).
    int countsReplies() const { return m_countsReplies; }
    int listReplies() const { return m_listReplies; }

    // Requests: the badge counts and a page of the list.
    void tabarCountArray();
    void loadData(qint64 page);

    void headerRereshing();
    void footerRereshing();
    void updata();
    void isConnectionAvailableThree();
    // The run-wide count of reachability checks (a new run starts at 0).
    static int reachabilityChecks();
    static void resetReachabilityChecks();

    // "messageViewcontroller": counts and page 1 reload.
    void messageViewcontroller();
    // "AllSystemMessageCount": the four counts as the tab bar hands them over.
    void AllSystemMessageCount(const Notification& notification);
    // Kept for the shell's reachability wiring.
    void networkStatusChanged() { isConnectionAvailableThree(); }

    void applyCountsReply(const QVariant& reply);
    void applyListReply(const QVariant& reply, qint64 page);

    // The hand-back check of the list opened last (run when the tab comes on view).
    void unreadHandBack();

    void onTap2(QAbstractButton* sender) override;

    int numberOfRows(TableView&, int) override { return int(messageArray.size()); }
    TableViewCell* cellForRow(TableView& table, const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath&) override { return kRowHeight; }
    void didSelectRow(TableView& table, const IndexPath& path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void reloadFromFirstPage(bool withCounts);
    void buildNotDataView();
    void removeNotDataView();
    void hideBanner();
    void setTabBadge(qint64 value);
    qint64 tabBadge() const;
    QString pageName() const;
    QList<RWAChatModel> fixedRows(const QVariantMap& reply) const;
    void sortRows();

    QList<RWAChatModel> messageArray;
    qint64 pageIndex = 1;
    bool isDown = false;
    QList<qint64> noticeArray;
    QString pkeyString;
    QPointer<Alert> m_alert;
    QPointer<QWidget> m_notDataView;
    QPointer<TableView> m_tableView;
    SpareRows* m_spareRows = nullptr;
    quint64 m_generation = 0; // raised by every reload from page 1
    int m_countsReplies = 0;
    int m_listReplies = 0;
};

} // namespace rwa

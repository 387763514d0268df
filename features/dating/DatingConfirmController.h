#pragma once
// The confirmed dates: root of the third tab (TabConfirmed), created by class name
// from the bundle's tab list. Three lists chosen by a segmented control, "处理中"
// ("GetType" 2), "已安排" (1) and "已见面" (3), loaded page by page from
// "/Dating/GetConfirmDating". Badges over the first two segments and on tab item 2
// follow AppDelegate's change3 / change4. A date being arranged offers a call to the
// agent or the other member's profile; any other opens the date detail.
//
// A reply counts for the list and page it asked for, and only while that list is on
// view: a late reply of a list the member switched away from is dropped.
#include "foundation/ui/EmptyStatePanel.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/SpareRows.h"
#include "foundation/models/DeterModel.h"
#include "foundation/ui/Alert.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <QLabel>
#include <QPushButton>

namespace rwa {


class DatingConfirmController : public ViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public AlertBannerTarget {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 2;
    static constexpr double kHeadHeight = 97;
    // Rows made ahead for the first page (see SpareRows): from kSpareRowsStartMs after the
    // screen is made (with the tab bar, at sign-in), one each kSpareRowGapMs, up to as
    // many as the list shows at once.
    static constexpr qint64 kSpareRowsStartMs = 400;
    static constexpr qint64 kSpareRowGapMs = SpareRows::kGapMs;
    static int spareRowsWanted();
    int spareRowCount() const { return m_spareRows->count(); }
    // A row's height: the picture's and the text's below it.
    static double rowHeight();

    explicit DatingConfirmController(QObject* parent = nullptr);
    ~DatingConfirmController() override;

    // The texts of the two segment badges (not yet arranged, arranged).
    QStringList segmentBadges() const;

    TableView* tableview() const { return m_table; }
    SegmentedControl* segment() const { return m_segment; }
    QLabel* pendingbadeg() const { return m_pendingbadeg; }
    QLabel* reachNoReadbadeg() const { return m_reachNoReadbadeg; }
    QPushButton* showMenu() const { return m_showMenu; }
    QWidget* bgview() const { return m_bgview; }
    QWidget* touchView() const { return m_touchView; }
    QWidget* headView() const { return m_headView; }
    EmptyStatePanel* view1() const { return m_view1; }
    QWidget* NotDataView() const { return m_notDataView; }
    Alert* alert() const { return m_alert; }
    const QList<rwa::DeterModel>& data() const { return m_data; }
    qint64 pageIndex() const { return m_pageIndex; }
    qint64 GetType() const { return m_getType; }
    double imageHeight() const { return m_imageHeight; }
    // Replies that came back for a list no longer on view, and were dropped.
    int droppedReplies() const { return m_droppedReplies; }

    // The "GetType" of a segment: 0 -> 2, 1 -> 1, 2 -> 3.
    static qint64 getTypeForSegment(int segment);

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView&, int) override { return int(m_data.size()); }
    TableViewCell* cellForRow(TableView& table, const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath&) override;
    void didSelectRow(TableView& table, const IndexPath& path) override;

    void onTap2(QAbstractButton* sender) override;

public slots:
    void networkFreshbage();
    void ConfirmViewcontroller();
    void isConnectionAvailableTwo();
    void headerRereshing();
    void footerRereshing();
    void loadData();
    void changeTitleNav(int index);
    void menu();
    void choose(QPushButton* entry);
    void touch();
    void badgeNil();

protected:
    void buildView(QWidget* root) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void initControls();
    void createBgview();
    void changetime();
    void removeOfflinePanel();
    void handleReply(const QVariant& reply, qint64 getType, qint64 page, quint64 generation);
    void requestFailed(qint64 getType, quint64 generation);
    void clearBadgeOnView();
    void panFresuHeadView();
    void freshLoad();
    void refresh();
    void hideBanner();
    void openProfile(const rwa::DeterModel& model);
    void layoutViews();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<TableView> m_table;
    QPointer<SegmentedControl> m_segment;
    QPointer<QLabel> m_pendingbadeg, m_reachNoReadbadeg;
    QPointer<QPushButton> m_showMenu;
    QPointer<QWidget> m_bgview, m_touchView, m_head, m_headView, m_notDataView;
    QPointer<EmptyStatePanel> m_view1;
    QPointer<Alert> m_alert;
    QList<rwa::DeterModel> m_data;
    qint64 m_pageIndex = 1;
    qint64 m_getType = 2;
    bool m_heartNum = false;
    bool m_notNetbool = false;
    bool m_choosebool = false;
    double m_imageHeight = 0;
    quint64 m_listGeneration = 0; // grows with every switch of list
    int m_droppedReplies = 0;
    SpareRows* m_spareRows = nullptr;
};

} // namespace rwa

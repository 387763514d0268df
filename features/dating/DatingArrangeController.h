#pragma once
// The date arrangement: root of the second tab (TabArrangement). Three lists chosen
// by a segmented control: invitations under consideration, pending invitations
// (received ones to answer first, then sent ones) and accepted dates waiting for
// payment. Rows open the other member's profile; received invitations are called
// about, accepted (after the phone check) or refused; the member hurries the other
// side to pay; the footer row opens the expired dates of the list on view. Two red
// badges over the segments and tab item 1's badge follow AppState::change1/2.
//
// Every page reply is filed under the list and page it was asked for, and every row
// action works on the row's own record, so a reply that comes late never lands in
// another list or on another row. Each list pages on from its own last page, and a
// record a list shows already is not added to it again by a later page.
#include "features/dating/DatingArrangeCell.h"
#include "features/dating/DatingArrangeLoseEffectiveCell.h"
#include "features/dating/DatingArrangeTipCell.h"
#include "features/dating/DatingCell.h"
#include "foundation/models/ArrangementList.h"
#include "foundation/models/DatingModel.h"
#include "foundation/models/DatingPage.h"
#include "foundation/ui/Alert.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/SpareRows.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace rwa {

class EmptyStatePanel;


class DatingArrangeController : public ViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public DatingArrangeLoseEffectiveCellDelegate,
                                public DatingArrangeCellDategate,
                                public DatingCellDategate,
                                public AlertBannerTarget {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 1;
    static constexpr double kHeadHeight = 112;
    static QString tipText() { return QStringLiteral("以下约会有3天考虑时间"); }
    static QString verifyHeaderText() { return QStringLiteral("请先进行身份认证才能约会！"); }
    static QStringList segmentTitles() { return {QStringLiteral("考虑中"), QStringLiteral("待处理"), QStringLiteral("待付款")}; }
    // Rows made ahead (SpareRows): the first page shows a screenful of rows at once, and
    // making them (some twenty widgets each) was most of that turn. From kSpareRowsStartMs
    // after the screen is made (with the tab bar, at sign-in) one row is made each
    // kSpareRowGapMs, until a screenful waits or the first page has shown; the table
    // takes them before it makes rows of its own.
    static constexpr qint64 kSpareRowsStartMs = 300;
    static constexpr qint64 kSpareRowGapMs = SpareRows::kGapMs;
    // The empty-state panel, not shown under a first page of rows, is made this long after it.
    static constexpr qint64 kEmptyPanelLaterMs = 16;
    // As many rows as the table shows at most at once.
    static int spareRowsWanted();
    int spareRowCount() const;

    explicit DatingArrangeController(QObject* parent = nullptr);
    ~DatingArrangeController() override;

    // --- state the screen keeps (read by tests and the demo) ---
    SegmentedControl* segmentTitle() const { return m_segmentTitle; }
    QLabel* pendingbadeg() const { return m_pendingbadeg; }
    QLabel* reachNoReadbadeg() const { return m_reachNoReadbadeg; }
    TableView* tableView() const { return m_tableView; }
    qint64 pageIndex() const { return m_pageIndex; }
    const QList<DatingRecord>& listOf(qint64 segment) const;
    const QList<DatingRecord>& considerArr() const { return m_lists[ArrangementConsider].rows(); }
    const QList<DatingRecord>& pendingArr() const { return m_lists[ArrangementPending].rows(); }
    const QList<DatingRecord>& reachArr() const { return m_lists[ArrangementReach].rows(); }
    int index() const { return m_index; }
    bool heartNum() const { return m_heartNum; }
    EmptyStatePanel* view1() const { return m_view1; }
    QWidget* NotDataView() const { return m_notDataView; }
    Alert* alert() const { return m_alert; }
    DatingArrangeTipCell* tipCell() const { return m_tipCell; }
    QWidget* headView() const { return m_headView; }
    DatingArrangeLoseEffectiveCell* loseEffectiveCell() const { return m_loseEffectiveCell; }
    qint64 selectedSegment() const;
    // The segment badges and tab item 1's badge from their texts.
    void badgeNil();
    // What the reply to the page request of a list does (a reply that is no dictionary
    // with a list under the list's key counts as a failed request).
    void applyPageReply(qint64 segment, qint64 page, const QVariant& reply);
    // The same with the page read already (on a worker): its rows come over in one step.
    void applyPage(qint64 segment, qint64 page, DatingPage& reply);
    // The badge texts last copied from AppDelegate's change1 and change2.
    QStringList segmentBadges() const { return m_segmentBadges; }

    // --- row delegates ---
    bool answersDatingHurry() const override { return true; }
    void datingHurry(DatingArrangeCell* cell) override;
    // Accept and refuse of a received invitation shown as an arrangement row answer
    // as on a received-invitation row: the button's tag is the answer.
    bool answersReceiveDatingBtn() const override { return true; }
    void datingArrangeReceiveDating(DatingArrangeCell* cell, QAbstractButton* btn) override;
    bool answersReceiveDatingView() const override { return true; }
    void datingArrangeReceiveDating(DatingCell* cell, QWidget* view) override;
    void datingArrangeLoseEffectiveInfo() override;
    void onTap2(QAbstractButton* sender) override;

    // --- table ---
    int numberOfSections(TableView&) override { return 3; }
    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath& path) override;
    double heightForRow(TableView&, const IndexPath& path) override;
    std::optional<std::vector<int>> rowHeightChanges(TableView&, int section) override;
    void didSelectRow(TableView&, const IndexPath& path) override;

public slots:
    // Pull down: page 1 of the list on view. Pull up: the next page.
    void headerRereshing();
    void footerRereshing();
    // The member picked a segment.
    void changeTitleNav(int segment);
    void networkViewcontroller();
    void buyfresh();
    void fresh();
    void considerController();
    void networkDidReceiveMessagechange();
    void isConnectionAvailableOne();

protected:
    void buildView(QWidget* root) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void initControls();
    void beginRefresh();
    void loadData();
    void pageFailed(qint64 segment, qint64 page);
    void postLoad();
    void headerReset();
    // The first page 1 with rows of list 0 (and of list 1) shows the tip for a moment.
    void raiseTipOnce(qint64 segment);
    void clearBadgeOfListOnView();
    void updateEmptyPanel();
    void makeEmptyPanel();
    void applyVerifyHeader();
    void setHeader(QWidget* shown, double height);
    void recomputeIndex();
    void copyBadgesFromApp();
    void answer(const DatingRecord& record, qint64 code);
    void getData();
    void callService(const QString& number);
    void showOfflinePanel();
    void removeOfflinePanel();
    void selectSegmentForPush();
    void openProfile(const DatingRecord& record);
    // The list a segment shows: its index, and the list itself.
    static qint64 listIndex(qint64 segment);
    ArrangementList& mutableList(qint64 segment);
    void rowsChanged();
    // A row made ahead, or else a new one.
    DatingArrangeCell* takeSpareRow();

    QPointer<SegmentedControl> m_segmentTitle;
    QLabel* m_pendingbadeg = nullptr;
    QLabel* m_reachNoReadbadeg = nullptr;
    QPointer<TableView> m_tableView;
    qint64 m_pageIndex = 0;
    // By list: the page last asked for.
    qint64 m_listPage[3] = {1, 1, 1};
    PagedListEnd m_listEnds[3]; // whether each list's last page came
    // The list whose page 1 was asked for last: its answer ends the header's refresh,
    // whichever list is on view by then.
    qint64 m_headerList = 0;
    // By list: its records, their numbers and its leading received invitations.
    ArrangementList m_lists[3];
    int m_index = 0;
    bool m_isConsider = false, m_isPending = false, m_isPDS = false, m_isRe = false;
    bool m_heartNum = false;
    int m_count = 0;
    EmptyStatePanel* m_view1 = nullptr;
    QPointer<QWidget> m_notDataView;
    QPointer<Alert> m_alert;
    QWidget* m_headerBox = nullptr;
    DatingArrangeTipCell* m_tipCell = nullptr;
    QWidget* m_headView = nullptr;
    QPointer<DatingArrangeLoseEffectiveCell> m_loseEffectiveCell;
    QStringList m_segmentBadges;
    bool m_firstLoadPending = false;
    SpareRows* m_spareRows = nullptr;
    Scheduler::TaskId m_emptyPanelTask = 0;
};

} // namespace rwa

#include "features/dating/DatingArrangeController.h"

#include "features/common/ArrangementActions.h"
#include "features/common/MemberProfileScreen.h"
#include "features/common/PendingAction.h"
#include "features/common/VerificationGates.h"
#include "features/dating/ArrangementRowWarmUp.h"
#include "features/dating/DatingTableController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppShell.h"
#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/LoadFailedPanel.h"
#include "foundation/ui/NetworkErrorBanner.h"
#include "foundation/ui/TextWarmUp.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QPushButton>

#include <cmath>
#include <memory>
#include <utility>

namespace rwa {

namespace {

// The table's top, under the head and its segmented control, and its height.
constexpr double kSegmentTop = 44 + 18;
constexpr double kTableTop = kSegmentTop + 30 + 5;
constexpr double kTableBottomInset = 40;

struct ListRequest {
    const char* path;
    const char* pageKey;
    const char* rowsKey;
};

const ListRequest kLists[3] = {
    {"/Dating/GetConsiderDatingList", "PageIndex", "ConsiderDating"},
    {"/Dating/GetPendingDating", "id", "Pending"},
    {"/Dating/GetReachDating", "id", "Reach"},
};

const QString kPageName = QStringLiteral("选约会");

qint64 badgeNumber(const QLabel* label)
{
    return label ? readCount(label->text()) : 0;
}

void fillColor(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

QLabel* badgeLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPixelSize(13);
    l->setFont(f);
    fillColor(l, Qt::red);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    ps::setLayerWithCr(l, 10);
    return l;
}

} // namespace

DatingArrangeController::DatingArrangeController(QObject* parent) : ViewController(parent)
{
    // The tab bar's badge reply can come before the tab was ever shown.
    NotificationCenter::defaultCenter().addObserver(this, notify::kArrangementBadgeChanged,
                                                    [this](const Notification&) { networkDidReceiveMessagechange(); });
    NotificationCenter::defaultCenter().addObserver(this, notify::kArrangementPushReload,
                                                    [this](const Notification&) { networkViewcontroller(); });
    m_spareRows = new SpareRows(
        this, [] { return new DatingArrangeCell(); }, QSize(int(screenWidth()), int(DatingArrangeCell::kRowHeight)),
        spareRowsWanted(), kSpareRowsStartMs);
}

DatingArrangeController::~DatingArrangeController()
{
    // The alert that carries the network banner goes with the screen, shown or not.
    delete m_alert.data();
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

int DatingArrangeController::spareRowsWanted()
{
    return int(std::ceil((screenHeight() - kTableTop - kTableBottomInset) / DatingArrangeCell::kRowHeight));
}

int DatingArrangeController::spareRowCount() const
{
    return m_spareRows->count();
}

DatingArrangeCell* DatingArrangeController::takeSpareRow()
{
    if (auto* row = qobject_cast<DatingArrangeCell*>(m_spareRows->take())) return row;
    return new DatingArrangeCell();
}

qint64 DatingArrangeController::listIndex(qint64 segment)
{
    // Any other segment number reads as the first list.
    return segment == ArrangementPending || segment == ArrangementReach ? segment : ArrangementConsider;
}

const QList<DatingRecord>& DatingArrangeController::listOf(qint64 segment) const
{
    return m_lists[listIndex(segment)].rows();
}

ArrangementList& DatingArrangeController::mutableList(qint64 segment)
{
    return m_lists[listIndex(segment)];
}

qint64 DatingArrangeController::selectedSegment() const
{
    const int i = m_segmentTitle ? m_segmentTitle->selectedSegmentIndex() : 0;
    return i < 0 ? 0 : i;
}

// --- set-up -------------------------------------------------------------------------

void DatingArrangeController::buildView(QWidget* root)
{
    fillColor(root, Qt::white);
    initControls();
}

void DatingArrangeController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_isConsider = m_isPending = m_isRe = m_isPDS = m_heartNum = false;
    m_count = 0;
    // The page stays at the one the first load asked for, so the first pull-up asks for page 2.
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, notify::kArrangementReload, [this](const Notification&) { fresh(); });
    nc.addObserver(this, notify::kArrangementReloadAfterProfile, [this](const Notification&) { fresh(); });
    nc.addObserver(this, notify::kArrangementPaidReload, [this](const Notification&) { buyfresh(); });
    nc.addObserver(this, notify::kArrangementShowConsidered, [this](const Notification&) { considerController(); });
    nc.addObserver(this, notify::kReachableOnArrangements, [this](const Notification&) { isConnectionAvailableOne(); });
}

void DatingArrangeController::initControls()
{
    QWidget* root = view();
    auto* head = new QWidget(root);
    head->setObjectName(QStringLiteral("head"));
    fillColor(head, brandPink());
    setFrame(head, QRectF(0, 0, screenWidth(), kHeadHeight));
    auto* title = new QLabel(QStringLiteral("选约会"), head);
    title->setObjectName(QStringLiteral("headTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPixelSize(20);
    title->setFont(tf);
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(tp);
    setFrame(title, QRectF(20, 22, screenWidth() - 40, 40));

    auto* segment = new SegmentedControl(segmentTitles(), head);
    segment->setObjectName(QStringLiteral("segmentTitle"));
    segment->setTintColor(Qt::white);
    segment->setSelectedTitleColor(brandPink());
    const double segW = screenWidth() * 0.7;
    // 18 below the navigation bar's own 44 points (the status bar is not counted), as on the confirmed tab.
    const double segTop = kSegmentTop;
    setFrame(segment, QRectF((screenWidth() - segW) / 2, segTop, segW, 30));
    segment->setSelectedSegmentIndex(0);
    connect(segment, &SegmentedControl::valueChanged, this, &DatingArrangeController::changeTitleNav);
    m_segmentTitle = segment;

    m_pendingbadeg = badgeLabel(root, QStringLiteral("pendingbadeg"));
    m_reachNoReadbadeg = badgeLabel(root, QStringLiteral("reachNoReadbadeg"));
    double x1 = screenWidth() / 2 + 25, x2 = screenWidth() / 2 + 120;
    if (qFuzzyCompare(screenWidth(), 320.0)) x1 = screenWidth() / 2 + 15, x2 = screenWidth() / 2 + 88;
    else if (qFuzzyCompare(screenWidth(), 375.0)) x1 = screenWidth() / 2 + 20, x2 = screenWidth() / 2 + 106;
    setFrame(m_pendingbadeg, QRectF(x1, 60, 20, 20));
    setFrame(m_reachNoReadbadeg, QRectF(x2, 60, 20, 20));
    m_pendingbadeg->hide();
    m_reachNoReadbadeg->hide();

    auto* table = new TableView(root);
    table->setObjectName(QStringLiteral("tableView"));
    setFrame(table, QRectF(0, kTableTop, screenWidth(), screenHeight() - kTableTop - kTableBottomInset));
    fillColor(table, screenBackground());
    fillColor(table->viewport(), screenBackground());
    table->registerClass<TableViewCell>(QStringLiteral("cell"));
    table->registerClass<DatingCell>(DatingCell::reuseIdentifier());
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // The table header: the tip row, or on list 2 the identity-verification prompt.
    m_headerBox = new QWidget();
    m_headerBox->setObjectName(QStringLiteral("tableHeader"));
    m_tipCell = new DatingArrangeTipCell(DatingArrangeTipCell::reuseIdentifier(), m_headerBox);
    m_tipCell->detailTextLabel()->setText(tipText());
    m_headView = new QWidget(m_headerBox);
    m_headView->setObjectName(QStringLiteral("headView"));
    fillColor(m_headView, QColor(59, 59, 59));
    setFrame(m_headView, QRectF(0, 0, screenWidth(), 40));
    auto* box = new QWidget(m_headView);
    setFrame(box, QRectF((screenWidth() - 293) / 2, 0, 293, 40));
    auto* glyph = new QLabel(glyphText(0xE65D), box);
    glyph->setFont(iconFont(19));
    glyph->setStyleSheet(QStringLiteral("color:white;"));
    setFrame(glyph, QRectF(0, 9, 21, 21));
    auto* prompt = new QLabel(verifyHeaderText(), box);
    prompt->setObjectName(QStringLiteral("verifyPrompt"));
    prompt->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:12px;"));
    setFrame(prompt, QRectF(29, 9, 185, 21));
    auto* go = new QPushButton(QStringLiteral("立即认证%1").arg(glyphText(0xE714)), box);
    go->setObjectName(QStringLiteral("verifyButton"));
    go->setFont(iconTextFont(13));
    go->setFlat(true);
    go->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#f7aaa5;background:transparent;}"));
    setFrame(go, QRectF(210, 0, 81, 40));
    connect(go, &QPushButton::clicked, this, [this] { openIdentityVerification(this); });
    setHeader(nullptr, 0);
    table->setTableHeaderView(m_headerBox);

    m_pageIndex = 1;
    RefreshHeader::add(
        table, [this] { headerRereshing(); }, QStringLiteral("table"));
    RefreshFooter::add(table, [this] { footerRereshing(); });
    // The first load runs when the table is first shown, on the list a push may have chosen.
    m_firstLoadPending = true;
}

// --- paging -------------------------------------------------------------------------

void DatingArrangeController::headerRereshing()
{
    m_pageIndex = 1;
    loadData();
}

void DatingArrangeController::footerRereshing()
{
    // The next page of the list on view: the page asked last may have been another list's.
    m_pageIndex = m_listPage[selectedSegment()] + 1;
    loadData();
    if (RefreshFooter* footer = RefreshFooter::of(m_tableView)) footer->endRefreshing();
}

void DatingArrangeController::beginRefresh()
{
    if (!m_tableView) return;
    RefreshHeader* header = RefreshHeader::of(m_tableView);
    if (header && !header->isRefreshing()) header->beginRefreshing();
    else headerRereshing();
}

void DatingArrangeController::loadData()
{
    const qint64 segment = selectedSegment();
    const qint64 page = m_pageIndex;
    m_listPage[segment] = page;
    if (page == 1) m_headerList = segment;
    if (segment == ArrangementPending) m_index = 0;
    const ListRequest& req = kLists[segment];
    QVariantMap params;
    params.insert(QString::fromLatin1(req.pageKey), page);
    params.insert(QStringLiteral("MemberID"), memberIdText());
    QPointer<DatingArrangeController> self(this);
    // The page is read into records on a worker and comes over in one step.
    CKHttpCommunicate::createModelRequest<DatingPage>(
        QString::fromLatin1(req.path), params, 1,
        [rowsKey = QString::fromLatin1(req.rowsKey), page](const QVariant& reply) {
            DatingPage read = datingPageFrom(reply, rowsKey);
            if (page == 1) read.makeRoomForLaterPages();
            return read;
        },
        [self, segment, page](DatingPage& reply) {
            if (!self) return;
            if (page != 1 || segment != self->selectedSegment() || reply.kind != DatingPage::Kind::Rows) {
                self->applyPage(segment, page, reply);
                return;
            }
            // The first page of the list on view is placed two turns on: its first rows'
            // texts are drawn off screen in the turn between, so that the rows' first
            // paint finds their glyphs made.
            auto read = std::make_shared<DatingPage>(std::move(reply));
            TextWarmUp::drawThenPlace(
                self, [read] { DatingArrangeCell::drawTextsAhead(read->rows, spareRowsWanted()); },
                [self, segment, read] { self->applyPage(segment, 1, *read); });
        },
        [self, segment, page](const NetworkError&) {
            if (self) self->pageFailed(segment, page);
        });
}

void DatingArrangeController::applyPageReply(qint64 segment, qint64 page, const QVariant& reply)
{
    DatingPage read = datingPageFrom(reply, QString::fromLatin1(kLists[segment].rowsKey));
    applyPage(segment, page, read);
}

void DatingArrangeController::applyPage(qint64 segment, qint64 page, DatingPage& reply)
{
    if (reply.kind == DatingPage::Kind::Nothing) return;
    if (reply.kind == DatingPage::Kind::WrongShape) {
        showWrongShape();
        pageFailed(segment, page);
        return;
    }
    ArrangementList& list = mutableList(segment);
    m_listEnds[segment].arrived(page, int(reply.rows.size()));
    // Page 1 comes with its numbers and leading received invitations read on the worker.
    // A later page adds only records the list shows no record of: a record shown already
    // stays where it is (the service's list may have moved between two pages, or a page
    // asked before a reload of the list lands after it). Either takes the page's time,
    // not the list's.
    if (page == 1) list.replace(reply);
    else list.append(reply.rows);
    if (segment == ArrangementPending) recomputeIndex();

    // The refresh ends with the answer it waits for, also when the member has moved to
    // another list meanwhile: else the header would stay pulled down over that list.
    if (page == 1 && segment == m_headerList) {
        if (RefreshHeader* header = RefreshHeader::of(m_tableView)) header->endRefreshing();
    }
    // A reply for a list no longer on view updates that list alone.
    if (segment != selectedSegment()) return;
    m_tableView->reloadData();
    postLoad();
    if (page == 1) raiseTipOnce(segment);
}

void DatingArrangeController::pageFailed(qint64 segment, qint64 page)
{
    if (page != 1) return;
    if (segment == m_headerList)
        if (RefreshHeader* header = RefreshHeader::of(m_tableView)) header->endRefreshing();
    if (segment != selectedSegment()) return;
    clearBadgeOfListOnView();
    badgeNil();
}

void DatingArrangeController::postLoad()
{
    headerReset();
    clearBadgeOfListOnView();
    badgeNil();
    updateEmptyPanel();
}

void DatingArrangeController::recomputeIndex()
{
    m_index = int(m_lists[ArrangementPending].leadingReceived());
}

// --- headers, badges, panels ---------------------------------------------------------

void DatingArrangeController::setHeader(QWidget* shown, double height)
{
    m_tipCell->setVisible(shown == m_tipCell);
    m_headView->setVisible(shown == m_headView);
    if (shown) setFrame(shown, QRectF(0, 0, screenWidth(), height));
    m_headerBox->resize(int(screenWidth()), int(height));
    if (m_tableView && m_tableView->tableHeaderView() == m_headerBox) m_tableView->setTableHeaderView(m_headerBox);
}

void DatingArrangeController::headerReset()
{
    setHeader(nullptr, 0);
    if (selectedSegment() == ArrangementReach && !reachArr().isEmpty()) applyVerifyHeader();
}

void DatingArrangeController::raiseTipOnce(qint64 segment)
{
    bool* raised = segment == ArrangementConsider ? &m_isConsider : segment == ArrangementPending ? &m_isPending : nullptr;
    if (!raised || *raised || listOf(segment).isEmpty()) return;
    *raised = true;
    // It stays over the list until the list's next load: folding it on a timer would
    // pull the rows up under a member about to tap one.
    setHeader(m_tipCell, DatingArrangeTipCell::kTipHeight);
}

void DatingArrangeController::applyVerifyHeader()
{
    if (readInteger(AppState::shared()->dic.value(QStringLiteral("validateSatus"))) == 1) setHeader(nullptr, 0);
    else setHeader(m_headView, 40);
}

void DatingArrangeController::clearBadgeOfListOnView()
{
    AppState* app = AppState::shared();
    const qint64 segment = selectedSegment();
    if (segment == ArrangementPending && badgeNumber(m_pendingbadeg) >= 1) {
        m_pendingbadeg->setText(QStringLiteral("0"));
        app->change1 = QStringLiteral("0");
    } else if (segment == ArrangementReach && badgeNumber(m_reachNoReadbadeg) >= 1) {
        m_reachNoReadbadeg->setText(QStringLiteral("0"));
        app->change2 = QStringLiteral("0");
    }
}

void DatingArrangeController::badgeNil()
{
    if (!m_pendingbadeg) return;
    m_pendingbadeg->setVisible(badgeNumber(m_pendingbadeg) >= 1);
    m_reachNoReadbadeg->setVisible(badgeNumber(m_reachNoReadbadeg) >= 1);
    const QString sum = QString::number(badgeNumber(m_pendingbadeg) + badgeNumber(m_reachNoReadbadeg));
    if (TabBarControllerBase* tab = tabBarController())
        tab->setBadgeValue(TabArrangement, sum == QStringLiteral("0") ? QString() : sum);
}

void DatingArrangeController::copyBadgesFromApp()
{
    AppState* app = AppState::shared();
    m_segmentBadges = {app->change1, app->change2};
    if (!m_pendingbadeg) return;
    m_pendingbadeg->setText(app->change1);
    m_reachNoReadbadeg->setText(app->change2);
}

void DatingArrangeController::makeEmptyPanel()
{
    if (!m_view1) m_view1 = EmptyStatePanel::createInvitation(m_tableView, [] { shellSelectTab(TabProposals); });
}

void DatingArrangeController::updateEmptyPanel()
{
    if (!m_tableView) return;
    // The offline panel, while it stands, is what an empty list shows.
    const bool empty = listOf(selectedSegment()).isEmpty() && !m_notDataView;
    if (m_view1 || empty) {
        makeEmptyPanel();
        m_view1->setVisible(empty);
        if (empty) m_view1->raise();
    } else if (!m_emptyPanelTask) {
        // Hidden behind rows: made a frame later, not in the turn that shows the first rows.
        m_emptyPanelTask = Scheduler::shared().after(
            kEmptyPanelLaterMs,
            [this] {
                m_emptyPanelTask = 0;
                makeEmptyPanel();
                updateEmptyPanel();
            },
            this);
    }
    // Nothing to load more of under the empty panel, nor under the offline one; after the
    // last page of the list on view the footer says everything is loaded.
    if (RefreshFooter* footer = RefreshFooter::of(m_tableView)) {
        footer->setSuppressed(listOf(selectedSegment()).isEmpty());
        const qint64 segment = selectedSegment();
        if (segment >= 0 && segment < 3) footer->showEnded(m_listEnds[segment].ended);
    }
}

void DatingArrangeController::isConnectionAvailableOne()
{
    if (!isViewLoaded()) return;
    AppState* app = AppState::shared();
    const bool empty = listOf(selectedSegment()).isEmpty();
    if (app->AFNetWork) {
        networkErrorBanner::hide(m_alert);
        removeOfflinePanel();
        if (empty && m_heartNum) beginRefresh();
        m_heartNum = true;
        return;
    }
    networkErrorBanner::show(m_alert, this, view());
    if (m_view1) m_view1->hide();
    if (empty) showOfflinePanel();
}

void DatingArrangeController::showOfflinePanel()
{
    networkErrorBanner::hide(m_alert);
    if (m_notDataView) return;
    auto* panel = new LoadFailedPanel(m_tableView, screenBackground(), {.text = QStringLiteral("offlineText")});
    setFrame(panel, QRectF(0, 70, screenWidth(), screenHeight() - 184));
    setFrame(panel->glyphView(), QRectF(screenWidth() / 2 - 55, 20, 110, 110));
    setFrame(panel->textLabel(), QRectF(screenWidth() / 2 - 50, 130, 100, 45));
    setFrame(panel->reloadButton(), QRectF(screenWidth() / 2 - 75, 185, 150, screenHeight() / 12));
    connect(panel->reloadButton(), &QPushButton::clicked, this, [this] {
        removeOfflinePanel();
        Scheduler::shared().after(
            1000, [this] { isConnectionAvailableOne(); }, this);
    });
    panel->show();
    panel->raise();
    m_notDataView = panel;
}

void DatingArrangeController::removeOfflinePanel()
{
    if (m_notDataView) m_notDataView->deleteLater();
    m_notDataView = nullptr;
}

void DatingArrangeController::onTap2(QAbstractButton*)
{
    networkErrorBanner::hide(m_alert);
}

// --- lifecycle ----------------------------------------------------------------------

void DatingArrangeController::selectSegmentForPush()
{
    const qint64 push = AppState::shared()->pushNumber;
    if (push == 1 || push == 6 || push == 18) m_segmentTitle->setSelectedSegmentIndex(ArrangementPending);
    else if (push == 10 || push == 2) m_segmentTitle->setSelectedSegmentIndex(ArrangementReach);
}

void DatingArrangeController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    isConnectionAvailableOne();
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true);
    if (TabBarControllerBase* tab = tabBarController()) tab->setTabBarHidden(false);
    AppState::shared()->isDating = true;
    copyBadgesFromApp();
    selectSegmentForPush();
    badgeNil();
    if (m_firstLoadPending) {
        m_firstLoadPending = false;
        beginRefresh();
    }
}

void DatingArrangeController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    UsageStats::shared().beginLogPageView(kPageName);
    ArrangementRowWarmUp::start(this);
    AppState::shared()->AFNetWorkNumber = kScreenCode;
    if (m_count != 0 && !m_heartNum) {
        const qint64 s = selectedSegment();
        if ((s == ArrangementPending && m_isPDS && badgeNumber(m_pendingbadeg) >= 1)
            || (s == ArrangementReach && m_isRe && badgeNumber(m_reachNoReadbadeg) >= 1))
            beginRefresh();
    }
    ++m_count;
}

void DatingArrangeController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    networkErrorBanner::hide(m_alert);
    removeOfflinePanel();
    AppState::shared()->isDating = false;
    AppState::shared()->pushNumber = 88;
}

void DatingArrangeController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageStats::shared().endLogPageView(kPageName);
    AppState::shared()->AFNetWorkNumber = 5;
}

// --- triggers -----------------------------------------------------------------------

void DatingArrangeController::changeTitleNav(int segment)
{
    removeOfflinePanel();
    m_heartNum = false;
    static const char* const kEvents[3] = {"Onclick 考虑中", "Onclick 待处理", "Onclick 待付款"};
    if (segment >= 0 && segment < 3) logFunctionEvent(QString::fromUtf8(kEvents[segment]));
    if (segment == ArrangementPending && (!m_isPDS || badgeNumber(m_pendingbadeg) >= 1)) {
        beginRefresh();
        Scheduler::shared().after(
            500, [this] { m_isPDS = true; }, this);
    } else if (segment == ArrangementReach && (!m_isRe || badgeNumber(m_reachNoReadbadeg) >= 1)) {
        beginRefresh();
        Scheduler::shared().after(
            500, [this] { m_isRe = true; }, this);
    }
    m_tableView->reloadData();
    headerReset();
    updateEmptyPanel();
    isConnectionAvailableOne();
}

void DatingArrangeController::fresh()
{
    m_heartNum = false;
    if (isViewLoaded()) beginRefresh();
}

void DatingArrangeController::buyfresh()
{
    fresh();
}

void DatingArrangeController::considerController()
{
    if (!isViewLoaded()) return;
    m_segmentTitle->setSelectedSegmentIndex(ArrangementConsider);
    m_pageIndex = 1;
    loadData();
}

void DatingArrangeController::networkViewcontroller()
{
    if (!isViewLoaded()) return;
    const qint64 push = AppState::shared()->pushNumber;
    if (push == 1 || push == 6 || push == 18) {
        m_segmentTitle->setSelectedSegmentIndex(ArrangementPending);
        beginRefresh();
    } else if (push == 10 || push == 2) {
        m_segmentTitle->setSelectedSegmentIndex(ArrangementReach);
        beginRefresh();
    }
    badgeNil();
}

void DatingArrangeController::networkDidReceiveMessagechange()
{
    copyBadgesFromApp();
    if (!isViewLoaded()) return;
    badgeNil();
    if (AppState::shared()->AFNetWorkNumber != kScreenCode) return;
    const qint64 s = selectedSegment();
    if ((s == ArrangementPending && badgeNumber(m_pendingbadeg) >= 1)
        || (s == ArrangementReach && badgeNumber(m_reachNoReadbadeg) >= 1))
        beginRefresh();
}

// --- table --------------------------------------------------------------------------

int DatingArrangeController::numberOfRows(TableView&, int section)
{
    if (section == 1) return int(listOf(selectedSegment()).size());
    return 1;
}

TableViewCell* DatingArrangeController::cellForRow(TableView& table, const IndexPath& path)
{
    if (path.section == 0) {
        TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("cell"));
        cell->hide();
        return cell;
    }
    if (path.section == 2) {
        DatingArrangeLoseEffectiveCell* cell = DatingArrangeLoseEffectiveCell::cellWithTableView(table);
        cell->setDelegate(this, this);
        m_loseEffectiveCell = cell;
        return cell;
    }
    const qint64 segment = selectedSegment();
    const DatingRecord record = listOf(segment).value(path.row);
    if (segment == ArrangementPending && path.row < m_index) {
        auto* cell = qobject_cast<DatingCell*>(table.dequeueReusableCell(DatingCell::reuseIdentifier()));
        cell->setDelegate(this, this);
        cell->refreshUI(record);
        cell->setTitleHeight(path.row == 0 ? DatingCell::kTitleBandHeight : 0);
        return cell;
    }
    auto* cell = qobject_cast<DatingArrangeCell*>(table.dequeueReusableCell(DatingArrangeCell::reuseIdentifier()));
    if (!cell) cell = takeSpareRow();
    cell->setDelegate(this, this);
    cell->isdimss = false;
    const bool consider = segment == ArrangementConsider;
    cell->setOperationViewHidden(consider);
    cell->setDisclosureIndicator(consider);
    cell->setTitleBandShown(segment == ArrangementPending && path.row == m_index);
    cell->setDatingData(record, segment);
    return cell;
}

double DatingArrangeController::heightForRow(TableView&, const IndexPath& path)
{
    if (path.section == 0) return 0;
    if (path.section == 2) return DatingArrangeLoseEffectiveCell::kRowHeight;
    const qint64 segment = selectedSegment();
    if (segment == ArrangementPending) {
        if (path.row < m_index)
            return path.row == 0 ? DatingCell::kRowHeight + DatingCell::kTitleBandHeight : DatingCell::kRowHeight;
        if (path.row == m_index) return DatingArrangeCell::kRowHeight + DatingArrangeCell::kTitleBandHeight;
    }
    return DatingArrangeCell::kRowHeight;
}

std::optional<std::vector<int>> DatingArrangeController::rowHeightChanges(TableView& table, int section)
{
    // The rows' heights change only where the pending list's received invitations start
    // and end: a list of any length is laid out from a few heights.
    if (section != 1 || selectedSegment() != ArrangementPending) return std::vector<int>{};
    std::vector<int> changes{1, m_index, m_index + 1};
    std::sort(changes.begin(), changes.end());
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    Q_UNUSED(table);
    return changes;
}

void DatingArrangeController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, true);
    if (path.section != 1) return;
    if (const DatingRecord record = listOf(selectedSegment()).value(path.row)) openProfile(record);
}

void DatingArrangeController::openProfile(const DatingRecord& record)
{
    NavigationController* nav = navigationController();
    if (!nav) return;
    MemberProfileOpening opening;
    opening.memberId = record->counterpartId();
    opening.title = record->counterpartName();
    opening.isChang = true;
    opening.page = QStringLiteral("Consider");
    ViewController* profile = makeMemberProfile(opening);
    if (!profile) return;
    nav->setNavigationBarHidden(false);
    nav->pushViewController(profile, false);
}

void DatingArrangeController::datingArrangeLoseEffectiveInfo()
{
    NavigationController* nav = navigationController();
    if (!nav) return;
    auto* expired = new DatingTableController();
    const qint64 segment = selectedSegment();
    if (segment == ArrangementConsider) {
        expired->path = QStringLiteral("/Dating/ConsiderExpiredDating");
        expired->showListType = QString();
    } else {
        expired->path = QStringLiteral("/Dating/GetExpiredDating");
        expired->showListType = segment == ArrangementPending ? QStringLiteral("expired") : QStringLiteral("PayExpired");
    }
    nav->pushViewController(expired, false);
    nav->setNavigationBarHidden(false);
}

// --- row actions --------------------------------------------------------------------

void DatingArrangeController::datingArrangeReceiveDating(DatingCell* cell, QWidget* v)
{
    if (!cell || !cell->model) return;
    const DatingRecord record = cell->model;
    const int tag = tagOf(v);
    if (tag == 2) {
        callService(record->csTelephone);
        return;
    }
    if (tag == DatingReplyAccept && !phoneVerificationGate(this, record->csTelephone)) return;
    answer(record, tag == DatingReplyAccept ? DatingReplyAccept : DatingReplyRefuse);
}

void DatingArrangeController::datingArrangeReceiveDating(DatingArrangeCell* cell, QAbstractButton* btn)
{
    if (!cell || !cell->model) return;
    const DatingRecord record = cell->model;
    const int tag = tagOf(btn);
    if (tag == DatingReplyAccept && !phoneVerificationGate(this, record->csTelephone)) return;
    answer(record, tag == DatingReplyAccept ? DatingReplyAccept : DatingReplyRefuse);
}

void DatingArrangeController::answer(const DatingRecord& record, qint64 code)
{
    QVariantMap params;
    params.insert(QStringLiteral("MemberID"), memberIdText());
    params.insert(QStringLiteral("DatingNo"), record->DatingNo);
    params.insert(QStringLiteral("UpdateStatus"), code);
    const QString key = QStringLiteral("AcceptDating:") + describe(record->DatingNo);
    if (!pending::begin(key)) return;
    QPointer<DatingArrangeController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/AcceptDating"), params, 0,
        [self, record, code, key](const QVariant& reply) {
            pending::end(key);
            const std::optional<QVariantMap> dict = self ? replyDictionary(reply) : std::nullopt;
            if (!dict) return;
            const QVariantMap& map = *dict;
            if (!readBool(map.value(QStringLiteral("Status")))) {
                Alert::showMessage(map.value(QStringLiteral("Message")).toString(), screenHeight() / 1.35);
                return;
            }
            if (code == DatingReplyAccept) {
                HUDHelper::showSuccess(QStringLiteral("接受约会成功"));
                self->getData();
            } else {
                Alert::showMessage(QStringLiteral("删除成功"), screenHeight() / 1.35);
            }
            // The answered record leaves wherever it is now, whatever was loaded since.
            self->m_lists[ArrangementPending].remove(record);
            self->recomputeIndex();
            if (self->selectedSegment() == ArrangementPending) self->rowsChanged();
        },
        [key, failed = CKHttpCommunicate::clientMessageOnly()](const NetworkError& error) {
            pending::end(key);
            failed(error);
        });
}

void DatingArrangeController::rowsChanged()
{
    m_tableView->reloadData();
    updateEmptyPanel();
}

void DatingArrangeController::getData()
{
    QVariantMap params;
    params.insert(QStringLiteral("MemberID"), memberIdText());
    QPointer<DatingArrangeController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/GetMemberDigitalAngleJson"), params, 1,
        [self](const QVariant& reply) {
            if (!self || !reply.isValid() || isAbsent(reply)) return;
            if (!isList(reply) || reply.toList().isEmpty() || !isDictionary(reply.toList().first())) {
                showWrongShape();
                return;
            }
            const QVariantMap counts = reply.toList().first().toMap();
            AppState* app = AppState::shared();
            app->change1 = replyText(counts.value(QStringLiteral("DatingMatchCount")));
            app->change2 = replyText(counts.value(QStringLiteral("DatingNoPayCount")));
            self->copyBadgesFromApp();
            self->badgeNil();
        },
        CKHttpCommunicate::clientMessageOnly());
}

void DatingArrangeController::datingHurry(DatingArrangeCell* cell)
{
    if (!cell || !cell->model) return;
    const DatingRecord record = cell->model;
    QPointer<QPushButton> button(cell->hurryBtn);
    QVariantMap params;
    params.insert(QStringLiteral("MemberID"), memberIdText());
    params.insert(QStringLiteral("DatingNo"), record->DatingNo);
    params.insert(QStringLiteral("DatingType"), record->DatingType);
    params.insert(QStringLiteral("ToMemberID"), record->counterpartId());
    QPointer<DatingArrangeController> self(this);
    QPointer<DatingArrangeCell> sender(cell);
    // The button takes touches again when the hurry was not taken, if the row still shows this record.
    auto release = [sender, record] {
        if (sender && sender->model == record) sender->hurryBtn->setEnabled(true);
    };
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/HurryDating"), params, 0,
        [self, record, release](const QVariant& reply) {
            if (!self) return;
            if (!reply.isValid() || isAbsent(reply)) {
                release();
                return;
            }
            if (!isDictionary(reply)) {
                showWrongShape();
                release();
                return;
            }
            const QVariantMap map = reply.toMap();
            if (readBool(map.value(QStringLiteral("Status")))) {
                record->markOtherSideHurried();
                const int row = int(self->listOf(self->selectedSegment()).indexOf(record));
                if (row >= 0) self->m_tableView->reloadRows({IndexPath{1, row}});
            } else {
                release();
            }
            Alert::showMessage(map.value(QStringLiteral("Message")).toString(), screenHeight() / 1.35);
        },
        [release](const NetworkError&) { release(); });
}

void DatingArrangeController::callService(const QString& number)
{
    placeServiceCall(this, number);
}

} // namespace rwa

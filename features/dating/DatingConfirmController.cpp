/*
 * Runs a paged list of dates under three segments, with two count badges, a small menu and panels
 * for an empty list and a lost network. A pull, the list's foot, a segment switch and a returning
 * network can all lead to loadData, whose reply goes to handleReply, which checks that it still
 * fits the list on view before it fills m_data and reloads the table. AppState holds the badge
 * counts, the network flag and the code of the screen on view, and the badge labels mirror its
 * counts. Notifications can arrive before buildView has run, so their handlers first test that the
 * widgets exist.
 */
#include "features/dating/DatingConfirmController.h"

#include "features/common/MemberProfileScreen.h"
#include "features/dating/ConfirmedPieces.h"
#include "features/dating/DeterCell.h"
#include "features/dating/DeterDetailCell.h"
#include "features/dating/DeterDetailViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/LoadFailedPanel.h"
#include "foundation/ui/NSStringRwa.h"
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
#include "platform/views/ScreenRegistry.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <algorithm>
#include <cmath>
#include <QLabel>
#include <QPushButton>

namespace rwa {

namespace {

// Stored in AFNetWorkNumber once the screen has gone, in place of kScreenCode, the value
// networkFreshbage looks for before it loads.
constexpr int kNoScreenCode = 5;
// The wait between a tap on the offline panel's reload button and the next look at the network.
constexpr qint64 kRecheckMs = 1000;
// In segment order, which getTypeForSegment has to follow; changeTitleNav also picks the logged
// name from here by index.
const char* const kSegmentTitles[3] = {"处理中", "已安排", "已见面"};
const char* const kMenuEntries[2] = {"所有的", "最近约会"};

QLabel* makeBadge(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    l->setFont(systemFontOfSize(13));
    l->setStyleSheet(QStringLiteral("QLabel { background: red; color: white; }"));
    // Half of the 20 by 20 frame that initControls gives the badge, which makes it a circle.
    ps::setLayerWithCr(l, 10);
    return l;
}

// The texts of a list reply's first rows, drawn once off screen in the rows' fonts.
void drawFirstRowsTexts(const QVariant& reply)
{
    // A reply of another shape is passed over here; handleReply is the one to judge it.
    if (!isList(reply)) return;
    QList<rwa::DeterModel> first;
    for (const QVariant& element : reply.toList()) {
        // The limit counts filled models, not elements, so an element that gives no model does not
        // use up a place.
        if (first.size() >= DatingConfirmController::spareRowsWanted()) break;
        if (std::optional<rwa::DeterModel> model = fillFromDictionary<rwa::DeterModel>(element)) first.append(*model);
    }
    DeterCell::drawTextsAhead(first, first.size());
}

} // namespace

DatingConfirmController::DatingConfirmController(QObject* parent) : ViewController(parent)
{
    // Registered before there is a view, so both handlers return at once while their widgets are
    // missing. They read the counts again from AppState later, in viewWillAppear.
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, notify::kConfirmedBadgeChanged, [this](const Notification&) { networkFreshbage(); });
    nc.addObserver(this, notify::kConfirmedCountChanged, [this](const Notification&) { ConfirmViewcontroller(); });
    // The spare rows are made at the size of a real row, and the table's factory in buildView
    // takes from them before it makes its own.
    m_spareRows = new SpareRows(
        this, [] { return new DeterCell(); }, QSize(int(screenWidth()), int(rowHeight())), spareRowsWanted(), kSpareRowsStartMs);
}

double DatingConfirmController::rowHeight()
{
    // Has to agree with m_imageHeight in buildView and with heightForRow, but is static because
    // the constructor needs it before the view exists. For a width of 414 the image part is 404 /
    // 414 * 310, about 302.5, and the text height is added to it.
    return (screenWidth() - 10) / 414.0 * 310.0 + DeterCell::kTextHeight;
}

int DatingConfirmController::spareRowsWanted()
{
    // Rounded up so that a row only partly in sight counts as well: 650 points of list with rows
    // of 340 give 1.9, so 2 rows.
    return int(std::ceil((screenHeight() - kHeadHeight) / rowHeight()));
}

DatingConfirmController::~DatingConfirmController()
{
    // The table holds this object as data source and delegate; clearing both keeps it from calling
    // a controller that is being destroyed.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

qint64 DatingConfirmController::getTypeForSegment(int segment)
{
    // The server's numbers do not follow the segment order: 0 asks for 2, 1 for 1 and 2 for 3. An
    // index outside the range, such as -1 for no selection, is treated as the first segment.
    switch (segment) {
    case 1:
        return 1;
    case 2:
        return 3;
    default:
        return 2;
    }
}

QStringList DatingConfirmController::segmentBadges() const
{
    // Until the labels exist the counts come from AppState, the source the labels are later filled
    // from.
    if (!m_pendingbadeg || !m_reachNoReadbadeg) {
        AppState* app = AppState::shared();
        return {app->change3, app->change4};
    }
    return {m_pendingbadeg->text(), m_reachNoReadbadeg->text()};
}

void DatingConfirmController::buildView(QWidget* v)
{
    v->setAutoFillBackground(true);
    QPalette p = v->palette();
    p.setColor(QPalette::Window, Qt::white);
    v->setPalette(p);
    const double W = screenWidth();
    m_imageHeight = (W - 10) / 414.0 * 310.0;
    // A date's detail opens from here: its card's placeholders are made ahead on a worker.
    DeterDetailCell::prefetchPlaceholders();

    m_table = new TableView(v);
    m_table->setObjectName(QStringLiteral("tableview"));
    m_table->setAutoFillBackground(true);
    QPalette tp = m_table->palette();
    tp.setColor(QPalette::Window, screenBackground());
    m_table->setPalette(tp);
    // Rows made ahead first, then new ones.
    m_table->registerFactory(DeterCell::identifier(), SpareRows::takeOr(m_spareRows, [](const QString& id) -> TableViewCell* {
                                 return new DeterCell(id);
                             }));
    m_table->setDataSource(this);
    m_table->setDelegate(this);

    // The menu: its button sits under the head, its panel and cover above the list.
    m_showMenu = new QPushButton(QString::fromUtf8(kMenuEntries[0]), v);
    m_showMenu->setObjectName(QStringLiteral("showMenu"));
    m_showMenu->setGeometry(int(W - 80), 64, 70, 30);
    connect(m_showMenu, &QPushButton::clicked, this, &DatingConfirmController::menu);
    // An empty cover over the whole view while the menu is open: a click beside the menu lands on
    // it, and eventFilter turns the release into touch(), which closes both.
    m_touchView = new QWidget(v);
    m_touchView->setObjectName(QStringLiteral("touchView"));
    m_touchView->hide();
    m_touchView->installEventFilter(this);
    m_bgview = new QWidget(v);
    m_bgview->setObjectName(QStringLiteral("bgview"));
    m_bgview->setAutoFillBackground(true);
    // The height of 88 is exactly the two entries of 44 placed below.
    m_bgview->setGeometry(int(W - 130), int(kHeadHeight), 120, 88);
    // Its shadow: grey at half opacity, radius 5, offset (5, 5).
    auto* shadow = new QGraphicsDropShadowEffect(m_bgview);
    QColor grey(Qt::gray);
    grey.setAlphaF(0.5);
    shadow->setColor(grey);
    shadow->setBlurRadius(5);
    shadow->setOffset(5, 5);
    m_bgview->setGraphicsEffect(shadow);
    for (int i = 0; i < 2; ++i) {
        auto* entry = new QPushButton(QString::fromUtf8(kMenuEntries[i]), m_bgview);
        entry->setObjectName(QStringLiteral("menuEntry%1").arg(i));
        entry->setGeometry(0, i * 44, 120, 44);
        connect(entry, &QPushButton::clicked, this, [this, entry] { choose(entry); });
    }
    m_bgview->hide();

    RefreshHeader::add(
        m_table, [this] { headerRereshing(); }, QStringLiteral("table"));
    RefreshFooter::add(m_table, [this] { footerRereshing(); });
    // The order matters: initControls hangs its header on the table, createBgview puts its panel
    // into it, and layoutViews raises the head, badges, cover and menu, so all of them must exist
    // by then.
    initControls();
    createBgview();
    layoutViews();
}

void DatingConfirmController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_pageIndex = 1;
    m_getType = 2;
    // m_notNetbool is true while the network is there, despite its name. m_choosebool marks a list
    // the member has just chosen, and m_heartNum that isConnectionAvailableTwo has not run yet,
    // which keeps its first run from loading on top of the refresh() below.
    m_notNetbool = false;
    m_choosebool = false;
    m_heartNum = true;
    // Laid out again with the view's size from here on.
    view()->installEventFilter(this);
    layoutViews();
    refresh();

    NotificationCenter::defaultCenter().addObserver(this, notify::kReachableOnConfirmed,
                                                    [this](const Notification&) { isConnectionAvailableTwo(); });
}

void DatingConfirmController::initControls()
{
    QWidget* v = view();
    const double W = screenWidth();
    m_head = new QWidget(v);
    m_head->setObjectName(QStringLiteral("head"));
    m_head->setGeometry(0, 0, int(W), int(kHeadHeight));
    m_head->setAutoFillBackground(true);
    QPalette hp = m_head->palette();
    hp.setColor(QPalette::Window, brandPink());
    m_head->setPalette(hp);
    auto* title = new QLabel(QStringLiteral("去约会"), m_head);
    title->setObjectName(QStringLiteral("headTitle"));
    title->setGeometry(20, 22, int(W - 40), 40);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(systemFontOfSize(20));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(tp);

    QStringList titles;
    for (const char* t : kSegmentTitles) titles << QString::fromUtf8(t);
    m_segment = new SegmentedControl(titles, m_head);
    m_segment->setObjectName(QStringLiteral("segment"));
    const double segWidth = W * 0.7;
    m_segment->setGeometry(int((W - segWidth) / 2), 44 + 18, int(segWidth), 30);
    m_segment->setTintColor(Qt::white);
    m_segment->setSelectedTitleColor(brandPink());
    m_segment->setSelectedSegmentIndex(0);
    connect(m_segment, &SegmentedControl::valueChanged, this, &DatingConfirmController::changeTitleNav);

    // The identity-verification prompt, the table's header (hidden and 0 high at first).
    m_headView = new QWidget();
    m_headView->setObjectName(QStringLiteral("headView"));
    m_headView->setAutoFillBackground(true);
    QPalette dp = m_headView->palette();
    dp.setColor(QPalette::Window, QColor(59, 59, 59));
    m_headView->setPalette(dp);
    auto* box = new QWidget(m_headView);
    box->setObjectName(QStringLiteral("headBox"));
    box->setGeometry(int((W - 293) / 2), 0, 293, 40);
    auto* glyph = new QLabel(glyphText(0xE65D), box);
    glyph->setFont(iconFont(19));
    glyph->setGeometry(0, 9, 21, 21);
    QPalette wp = glyph->palette();
    wp.setColor(QPalette::WindowText, Qt::white);
    glyph->setPalette(wp);
    auto* text = new QLabel(QStringLiteral("请先做身份认证才能进行约会！"), box);
    text->setObjectName(QStringLiteral("headText"));
    text->setFont(systemFontOfSize(12, true));
    text->setPalette(wp);
    text->setGeometry(29, 9, 185, 21);
    auto* go = new QPushButton(QStringLiteral("立即认证%1").arg(glyphText(0xE714)), box);
    go->setObjectName(QStringLiteral("authButton"));
    go->setFont(textWithIconsFont(13));
    go->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: white; }"));
    go->setGeometry(210, 0, 81, 40);
    connect(go, &QPushButton::clicked, this, [this] {
        if (ViewController* auth = ScreenRegistry::create(QStringLiteral("AuthentiController")))
            if (NavigationController* nav = navigationController()) nav->pushViewController(auth, false);
    });
    m_headView->resize(int(W), 0);
    m_table->setTableHeaderView(m_headView);
    m_headView->hide();

    m_pendingbadeg = makeBadge(view(), "pendingbadeg");
    m_reachNoReadbadeg = makeBadge(view(), "reachNoReadbadeg");
    // The badges are placed by hand beside the titles of the first two segments, with own offsets
    // for widths of 320 and 375. At 414 they start at 135 and 232, at 320 at 100 and 175, and at
    // 375 at 119.5 and 207.5, which lround makes 120 and 208.
    double x0 = W / 2 - 72, x1 = W / 2 + 25;
    if (W == 320) {
        x0 = W / 2 - 60;
        x1 = W / 2 + 15;
    } else if (W == 375) {
        x0 = W / 2 - 68;
        x1 = W / 2 + 20;
    }
    m_pendingbadeg->setGeometry(int(std::lround(x0)), 55, 20, 20);
    m_reachNoReadbadeg->setGeometry(int(std::lround(x1)), 55, 20, 20);
    // Keeps the position before rounding, since the geometry holds whole pixels only.
    m_pendingbadeg->setProperty("rwaX", x0);
    m_reachNoReadbadeg->setProperty("rwaX", x1);
    m_pendingbadeg->hide();
    m_reachNoReadbadeg->hide();
}

void DatingConfirmController::createBgview()
{
    m_view1 = EmptyStatePanel::createInvitation(m_table, [this] {
        if (TabBarControllerBase* tab = tabBarController()) tab->setSelectedIndex(TabProposals);
    });
    m_view1->setObjectName(QStringLiteral("view1"));
    m_view1->hide();
}

void DatingConfirmController::layoutViews()
{
    QWidget* v = view();
    const int top = int(kHeadHeight);
    // The list ends on the tab bar, so that its last row and its footer can be seen.
    const int bottom = TabBarControllerBase::kBarHeight;
    // The height is held at 0 or more, because a view shorter than the head and tab bar together
    // would give a negative one.
    m_table->setGeometry(0, top, v->width(), std::max(0, v->height() - top - bottom));
    m_touchView->setGeometry(v->rect());
    // Each raise goes on top of the one before: the head over the list, the badges over the head,
    // the cover over all of these, and the menu last so that its entries can be clicked while the
    // cover takes every other click.
    m_head->raise();
    m_pendingbadeg->raise();
    m_reachNoReadbadeg->raise();
    m_touchView->raise();
    m_bgview->raise();
    if (m_notDataView) m_notDataView->setGeometry(0, 0, m_table->width(), int(screenHeight() - 104));
}

bool DatingConfirmController::eventFilter(QObject* watched, QEvent* event)
{
    // isViewLoaded() is asked before view(), so that an early event does not call for a view that
    // is not there yet.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view()) layoutViews();
    if (watched == m_touchView && event->type() == QEvent::MouseButtonRelease) touch();
    return ViewController::eventFilter(watched, event);
}

void DatingConfirmController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true);
    if (TabBarControllerBase* tab = tabBarController()) tab->setTabBarHidden(false);
    isConnectionAvailableTwo();
    AppState* app = AppState::shared();
    app->isConfirm = true;
    // The labels are filled before badgeNil, which reads the counts from them and not from
    // AppState.
    m_pendingbadeg->setText(app->change3);
    m_reachNoReadbadeg->setText(app->change4);
    badgeNil();
}

void DatingConfirmController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (TabBarControllerBase* tab = tabBarController()) UsageStats::shared().beginLogPageView(tab->itemTitle(TabConfirmed));
    // From here on networkFreshbage may load for a new count. freshLoad then catches up on a count
    // that arrived while another screen was on view.
    AppState::shared()->AFNetWorkNumber = kScreenCode;
    freshLoad();
}

void DatingConfirmController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Menu, banner and offline panel do not stay behind a hidden screen; isConnectionAvailableTwo
    // puts up the banner or panel again in viewWillAppear if the network is still away.
    touch();
    hideBanner();
    removeOfflinePanel();
    AppState* app = AppState::shared();
    app->isConfirm = false;
    app->pushNumber = 88;
}

void DatingConfirmController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (TabBarControllerBase* tab = tabBarController()) UsageStats::shared().endLogPageView(tab->itemTitle(TabConfirmed));
    AppState::shared()->AFNetWorkNumber = kNoScreenCode;
}

void DatingConfirmController::freshLoad()
{
    // Loads only when the segment on view has a count waiting. The third segment has no badge, so
    // it is not reloaded from here.
    if (!m_segment) return;
    const int seg = m_segment->selectedSegmentIndex();
    if ((seg == 0 && readCount(m_pendingbadeg->text()) >= 1) || (seg == 1 && readCount(m_reachNoReadbadeg->text()) >= 1))
        refresh();
}

void DatingConfirmController::refresh()
{
    // The load itself is headerRereshing, the callback given to the header in buildView. A run in
    // progress is ended first, so that the new one starts from rest.
    if (RefreshHeader* header = m_table ? RefreshHeader::of(m_table) : nullptr) {
        if (header->isRefreshing()) header->endRefreshing();
        header->beginRefreshing();
    }
}

void DatingConfirmController::headerRereshing()
{
    m_pageIndex = 1;
    loadData();
    // Ended as soon as loadData returns, without waiting for the reply, so a slow network does not
    // hold the header open.
    if (RefreshHeader* header = RefreshHeader::of(m_table)) header->endRefreshing();
    // The header's own glide into view may still run: the list settles at its top.
    m_table->setContentOffset(QPointF(0, m_table->minimumOffset()), true);
}

void DatingConfirmController::footerRereshing()
{
    m_pageIndex += 1;
    loadData();
    // Like the header, the footer does not wait for the reply; pageArrived tells it later whether
    // that page was the last.
    if (RefreshFooter* footer = RefreshFooter::of(m_table)) footer->endRefreshing();
}

void DatingConfirmController::loadData()
{
    m_getType = getTypeForSegment(m_segment ? m_segment->selectedSegmentIndex() : 0);
    // Copies for the callbacks: by the time a reply lands, the segment, page and generation may
    // all have moved on, and handleReply compares the two states.
    const qint64 getType = m_getType;
    const qint64 page = m_pageIndex;
    const quint64 generation = m_listGeneration;
    const QVariantMap params{
        {QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("PageIndex"), page}, {QStringLiteral("GetType"), getType}};
    // The request can outlive the screen, so each callback checks this pointer before it touches
    // anything.
    QPointer<DatingConfirmController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/GetConfirmDating"), params, 1,
        [self, getType, page, generation](const QVariant& reply) {
            if (!self) return;
            // Later pages are added below the rows in sight and are placed at once; only a first
            // page takes the slower way with its texts drawn ahead.
            if (page != 1) {
                self->handleReply(reply, getType, page, generation);
                return;
            }
            // A first page is placed two turns on: its first rows' texts are drawn off
            // screen in the turn between, so that the rows' first paint finds their glyphs made.
            TextWarmUp::drawThenPlace(
                self,
                [self, generation, reply] {
                    // Spares the drawing for a list already left. handleReply makes the check
                    // again, as a switch may still come in the turn after.
                    if (generation == self->m_listGeneration) drawFirstRowsTexts(reply);
                },
                [self, getType, generation, reply] { self->handleReply(reply, getType, 1, generation); });
        },
        [self, getType, generation](const NetworkError&) {
            if (self) self->requestFailed(getType, generation);
        });
}

void DatingConfirmController::handleReply(const QVariant& reply, qint64 getType, qint64 page, quint64 generation)
{
    // Only a reply of the list on view counts; one of a list left by a switch is dropped.
    if (generation != m_listGeneration || getType != getTypeForSegment(m_segment->selectedSegmentIndex())) {
        ++m_droppedReplies;
        return;
    }
    // An empty reply changes nothing: rows, panels and badges stay as they are.
    if (!reply.isValid() || reply.isNull()) return;
    // A list whose elements are not all date records is of the wrong shape too.
    std::optional<QVariantList> list = confirmed::replyList(reply);
    if (list && !std::all_of(list->cbegin(), list->cend(), [](const QVariant& v) { return isDictionary(v); })) {
        confirmed::replyList(QVariant());
        list.reset();
    }
    if (!list) {
        // A reply of the wrong shape counts as a failed request, so the rows already shown are
        // kept.
        requestFailed(getType, generation);
        return;
    }
    // Cleared only here, once the reply has proved usable, so the old rows stay in sight during a
    // refresh and survive one that fails.
    if (page == 1) m_data.clear();
    for (const QVariant& element : *list)
        if (std::optional<rwa::DeterModel> model = fillFromDictionary<rwa::DeterModel>(element)) m_data.append(*model);
    m_table->reloadData();
    // A short page is the last: the footer says so.
    if (RefreshFooter* footer = RefreshFooter::of(m_table)) footer->pageArrived(page, int(list->size()));
    // Judged by the whole list, not by this page: an empty second page leaves the first page's
    // rows without the empty panel. That panel appears only while the network is there, since
    // changetime has its own for the other case.
    if (!m_data.isEmpty()) {
        m_view1->hide();
        // A reply sent while the network was there can land after it went again: the
        // banner then stays over the rows until the network comes back.
        if (AppState::shared()->AFNetWork) hideBanner();
    } else if (m_notNetbool) {
        m_view1->show();
        m_view1->raise();
    }
    // The prompt depends on whether m_data has rows, so it is settled after the fill. The badge on
    // view is cleared before badgeNil adds up the counts for the tab.
    panFresuHeadView();
    clearBadgeOnView();
    badgeNil();
}

void DatingConfirmController::requestFailed(qint64 getType, quint64 generation)
{
    // The same test as in handleReply, so that a late failure of a list already left does not
    // clear the badge of the new one. For the list on view the badge is cleared just as after a
    // good reply.
    if (generation != m_listGeneration || getType != getTypeForSegment(m_segment->selectedSegmentIndex())) return;
    clearBadgeOnView();
    badgeNil();
}

void DatingConfirmController::clearBadgeOnView()
{
    AppState* app = AppState::shared();
    const int seg = m_segment->selectedSegmentIndex();
    // Label and AppState are set to 0 together. Were only the label changed, the next
    // viewWillAppear or networkFreshbage would copy the old count back and freshLoad would load
    // again.
    if (seg == 0 && readCount(m_pendingbadeg->text()) >= 1) {
        m_pendingbadeg->setText(QStringLiteral("0"));
        app->change3 = QStringLiteral("0");
    } else if (seg == 1 && readCount(m_reachNoReadbadeg->text()) >= 1) {
        m_reachNoReadbadeg->setText(QStringLiteral("0"));
        app->change4 = QStringLiteral("0");
    }
}

void DatingConfirmController::badgeNil()
{
    if (!m_pendingbadeg) return;
    // Each count is read into the count range, so their sum never overflows.
    const qint64 a = readCount(m_pendingbadeg->text());
    const qint64 b = readCount(m_reachNoReadbadeg->text());
    m_pendingbadeg->setVisible(a >= 1);
    m_reachNoReadbadeg->setVisible(b >= 1);
    // The tab shows both counts as one, 2 and 3 as 5. A sum of 0 is passed as a null string and
    // not as the text 0.
    const QString sum = QString::number(a + b);
    if (TabBarControllerBase* tab = tabBarController())
        tab->setBadgeValue(TabConfirmed, sum == QLatin1String("0") ? QString() : sum);
}

void DatingConfirmController::panFresuHeadView()
{
    // The identity prompt belongs to the first segment only, needs at least one row beneath it,
    // and goes once validateSatus in the member's data is 1.
    const bool show = m_segment->selectedSegmentIndex() == 0 && !m_data.isEmpty()
                      && readInteger(AppState::shared()->dic.value(QStringLiteral("validateSatus"))) != 1;
    m_headView->resize(int(screenWidth()), show ? 40 : 0);
    // The same widget is set again after the resize, so that the table can take up the new height
    // of 40 or 0.
    m_table->setTableHeaderView(m_headView);
    m_headView->setVisible(show);
}

void DatingConfirmController::networkFreshbage()
{
    if (!m_pendingbadeg) return;
    AppState* app = AppState::shared();
    m_pendingbadeg->setText(app->change3);
    m_reachNoReadbadeg->setText(app->change4);
    badgeNil();
    // Loads only while this screen is on view; otherwise viewDidAppear does it when the member
    // comes back.
    if (app->AFNetWorkNumber == kScreenCode) freshLoad();
}

void DatingConfirmController::ConfirmViewcontroller()
{
    if (!m_table) return;
    // Puts the list back to its start: first menu entry, no rows, page 1, and then a full refresh
    // in the segment still selected.
    m_showMenu->setText(QString::fromUtf8(kMenuEntries[0]));
    m_data.clear();
    // The table lets the old rows go at once too: it never asks for a row that is gone.
    m_table->reloadData();
    m_pageIndex = 1;
    refresh();
}

void DatingConfirmController::changeTitleNav(int index)
{
    // The type alone cannot tell a late reply. Going from segment 0 to 1 and back asks for type 2
    // again, but the generation has risen by 2, so a reply to the first request no longer matches
    // and is dropped.
    ++m_listGeneration;
    m_choosebool = true;
    touch();
    hideBanner();
    removeOfflinePanel();
    // Emptied before the network check below, which chooses between the banner and the full
    // offline panel by whether there are rows.
    m_data.clear();
    m_table->reloadData();
    isConnectionAvailableTwo();
    // The clamp keeps an index such as -1 from reading outside the three titles.
    logFunctionEvent(QStringLiteral("Onclick %1").arg(QString::fromUtf8(kSegmentTitles[std::clamp(index, 0, 2)])));
    panFresuHeadView();
}

void DatingConfirmController::isConnectionAvailableTwo()
{
    if (!m_table) return;
    AppState* app = AppState::shared();
    // With the network there, a freshly chosen list gets a visible refresh, an empty one is loaded
    // quietly except on the very first check, and one with rows is left alone. Offline,
    // m_choosebool is not reset, so a list chosen then is refreshed once the network returns.
    if (app->AFNetWork) {
        hideBanner();
        removeOfflinePanel();
        m_notNetbool = true;
        if (m_choosebool) {
            refresh();
            m_choosebool = false;
        } else if (m_data.isEmpty() && !m_heartNum) {
            loadData();
        }
        m_heartNum = false;
        return;
    }
    m_heartNum = false;
    m_notNetbool = false;
    m_view1->hide();
    // Rows already loaded stay readable under a banner; only an empty list is covered by the
    // offline panel.
    if (!m_data.isEmpty()) {
        networkErrorBanner::show(m_alert, this, view(), networkErrorBanner::kY);
    } else {
        changetime();
    }
}

void DatingConfirmController::changetime()
{
    // This runs on every check without network, so the former panel goes first and they do not
    // pile up.
    removeOfflinePanel();
    const double W = screenWidth();
    const double H = screenHeight();
    auto* panel = new LoadFailedPanel(m_table, screenBackground(), {.text = QStringLiteral("notDataText")});
    m_notDataView = panel;
    m_notDataView->setGeometry(0, 0, int(W), int(H - 104));
    panel->glyphView()->setGeometry(int(W / 2 - 55), 90, 110, 110);
    panel->textLabel()->setGeometry(int(W / 2 - 50), 200, 100, 45);
    panel->reloadButton()->setGeometry(int(W / 2 - 75), 255, 150, int(H / 12));
    // The tap removes the panel and looks again a second later. If the network is still away,
    // isConnectionAvailableTwo comes back to changetime and builds a new panel.
    connect(panel->reloadButton(), &QPushButton::clicked, this, [this] {
        removeOfflinePanel();
        Scheduler::shared().after(
            kRecheckMs, [this] { isConnectionAvailableTwo(); }, this);
    });
    m_notDataView->show();
    m_notDataView->raise();
}

void DatingConfirmController::removeOfflinePanel()
{
    if (m_notDataView) {
        m_notDataView->hide();
        // This can run from a click on the panel's own button, so the panel must outlive that
        // signal and is deleted from the event loop. The pointer is cleared at once, which keeps
        // layoutViews and a second call away from it.
        m_notDataView->deleteLater();
        m_notDataView = nullptr;
    }
}

void DatingConfirmController::hideBanner()
{
    networkErrorBanner::hide(m_alert);
}

void DatingConfirmController::onTap2(QAbstractButton*)
{
    hideBanner();
}

void DatingConfirmController::menu()
{
    // isHidden() asks for the panel's own state, whereas isVisible() would also be false whenever
    // a parent is not shown.
    const bool show = m_bgview->isHidden();
    m_bgview->setVisible(show);
    m_touchView->setVisible(show);
    m_bgview->raise();
}

void DatingConfirmController::touch()
{
    if (m_touchView) m_touchView->hide();
    if (m_bgview) m_bgview->hide();
}

void DatingConfirmController::choose(QPushButton* entry)
{
    // Set before isConnectionAvailableTwo, which reads it to choose the visible refresh. As in
    // changeTitleNav, the rows are gone by then.
    m_choosebool = true;
    touch();
    m_showMenu->setText(entry->text());
    hideBanner();
    logFunctionEvent(QStringLiteral("Onclick %1").arg(entry->text()));
    removeOfflinePanel();
    m_data.clear();
    m_table->reloadData();
    isConnectionAvailableTwo();
}

TableViewCell* DatingConfirmController::cellForRow(TableView& table, const IndexPath& path)
{
    // The cast relies on the factory registered in buildView, which yields only DeterCell under
    // this identifier. The row index is not checked, so every change to m_data has to be followed
    // by reloadData, as it is wherever the list is cleared or filled.
    auto* cell = static_cast<DeterCell*>(table.dequeueReusableCell(DeterCell::identifier()));
    cell->refreshUI(m_data.at(path.row));
    return cell;
}

double DatingConfirmController::heightForRow(TableView&, const IndexPath&)
{
    return m_imageHeight + DeterCell::kTextHeight;
}

void DatingConfirmController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, false);
    // The row is checked against the present list, since m_data may have changed between the
    // drawing and the tap.
    if (path.row < 0 || path.row >= m_data.size()) return;
    // A copy, because a reply can replace m_data while the detail screen or the prompt still uses
    // the record.
    const rwa::DeterModel model = m_data.at(path.row);
    if (model.DatingStatus() != 1) {
        auto* detail = new DeterDetailViewController();
        detail->setDeterModel(model);
        // Without a navigation controller nothing takes the new screen over, so it is deleted
        // here.
        if (NavigationController* nav = navigationController()) nav->pushViewController(detail, false);
        else delete detail;
        return;
    }
    auto* prompt =
        new Alert(QStringLiteral("温馨提示"),
                  QStringLiteral("我们的专员正在加急处理您的约会哦，或者您也可以直接联系我们的专员进行约会安排!"), nullptr,
                  std::nullopt, {QStringLiteral("联系专员"), QStringLiteral("查看档案"), QStringLiteral("取消")});
    prompt->setObjectName(QStringLiteral("arrangingPrompt"));
    prompt->setContentAlignment(1);
    QPointer<DatingConfirmController> self(this);
    // The index follows the button order given above: 0 calls the agent, 1 opens the profile, and
    // 2 cancels and so does nothing. The prompt may outlive this screen, which is why the pointer
    // is checked first.
    prompt->setClickBlock([self, model](Alert*, qint64 index) {
        if (!self) return;
        if (index == 0) confirmed::placeCall(model.csTelephone(), self->view());
        else if (index == 1) self->openProfile(model);
    });
    prompt->show();
}

void DatingConfirmController::openProfile(const rwa::DeterModel& model)
{
    // Picks the other member of the date: for type 2 the sender, otherwise the receiver. The id
    // and the title must come from the same side, or the profile would open under the wrong name.
    const bool fromOther = readInteger(model.DatingType()) == 2;
    MemberProfileOpening opening;
    opening.memberId = readInteger(fromOther ? model.FromIDNo() : model.ToIDNo());
    opening.title = fromOther ? model.FromDisplayName() : model.ToDisplayName();
    opening.isChang = true;
    opening.page = QStringLiteral("Consider");
    ViewController* profile = makeMemberProfile(opening);
    if (!profile) return;
    if (NavigationController* nav = navigationController()) nav->pushViewController(profile, false);
    else delete profile;
}

} // namespace rwa

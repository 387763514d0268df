#include "features/messages/MessageViewController.h"

#include "features/messages/ChattingViewController.h"
#include "features/messages/MessageDates.h"
#include "features/messages/RWADataBase.h"
#include "features/messages/RuntimeViewController.h"
#include "features/messages/SystemViewController.h"
#include "features/messages/apportmentCell.h"
#include "features/messages/wellElseViewController.h"
#include "features/messages/wellMiViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/LoadFailedPanel.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/NetworkErrorBanner.h"
#include "foundation/ui/TextWarmUp.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace rwa {

namespace {

int& countsSent()
{
    static int n = 0;
    return n;
}

int& countsDone()
{
    static int n = 0;
    return n;
}

int& checksOfTheRun()
{
    static int count = 0;
    return count;
}

// The tab's badge is at most the five counts of the counts reply added up, each read
// into the count range: no arithmetic on it can overflow.
constexpr qint64 kMaxTabBadge = 5 * kMaxCount;

// The table's top (under the navigation bar) and the tab bar's height under it.
constexpr int kTableTop = 64;
constexpr int kTabBarHeight = 49;

// A reply text: missing or null reads as empty.
QString textOf(const QVariantMap& map, const char* key)
{
    return rwa::textOf(map.value(QString::fromLatin1(key)));
}

// The texts of a first page's rows on view, each in its face at its size, drawn once off
// screen: the fixed rows' titles and lines, and the first conversations' names and
// messages (a row's line shows the start of its message), with the digits and signs of
// the dates and badges in their sizes.
void drawFirstRowsTexts(const QVariant& reply)
{
    if (!isDictionary(reply)) return;
    const QVariantMap map = reply.toMap();
    QString titles = QStringLiteral("谁赞过我谁赞过图片最近来访系统通知");
    QString lines = QStringLiteral("查看谁赞过我的资料查看谁赞过我的照片查看访问过我的人")
                    + MessageViewController::defaultSystemMessage() + textOf(map, "LastSystemMessage");
    const QVariant list = map.value(QStringLiteral("message"));
    if (isList(list)) {
        int shown = 0;
        for (const QVariant& element : list.toList()) {
            if (!isDictionary(element)) continue;
            const QVariantMap row = element.toMap();
            titles += textOf(row, "displayname").left(24);
            lines += textOf(row, "message").left(40);
            if (++shown >= MessageViewController::spareRowsWanted()) break;
        }
    }
    TextWarmUp::draw(systemFontOfSize(16), titles);
    TextWarmUp::draw(systemFontOfSize(13), lines);
    TextWarmUp::draw(systemFontOfSize(12), QStringLiteral("0123456789:-+"));
    // The unread badges' counts: 16 pixels under ten, 15 from ten.
    for (int px : {15, 16}) TextWarmUp::draw(systemFontOfSize(px), QStringLiteral("0123456789"));
}

RWAChatModel makeFixedRow(const char* pkey, const char* icon, const char* title, const QString& message, const QString& date,
                          qint64 unread)
{
    RWAChatModel m;
    m.pkey = QString::fromLatin1(pkey);
    m.mainPhoto = QString::fromLatin1(icon);
    m.displayname = QString::fromUtf8(title);
    m.message = message;
    m.date = date;
    m.NoReadFlag = QString::number(unread);
    return m;
}

} // namespace

MessageViewController::MessageViewController(QObject* parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("MessageViewController"));
    // The tab bar hands the counts over before this tab was ever shown, too.
    NotificationCenter::defaultCenter().addObserver(this, notify::kNoticeCounts,
                                                    [this](const Notification& n) { AllSystemMessageCount(n); });
    // The pictures the rows show are decoded with them, one with each row made ahead (a
    // worker's decoding could leave the first page waiting for a busy pool).
    m_spareRows = new SpareRows(
        this,
        [pictures = apportmentCell::pictureNames()]() mutable -> TableViewCell* {
            if (!pictures.isEmpty()) Bundle::image(pictures.takeFirst());
            return new apportmentCell(QStringLiteral("cell1"));
        },
        QSize(Application::mainScreenSize().width(), int(kRowHeight)), spareRowsWanted(), kSpareRowsStartMs);
}

int MessageViewController::spareRowsWanted()
{
    const double tableHeight = Application::mainScreenSize().height() - kTableTop - kTabBarHeight;
    return int(std::ceil(std::max(0.0, tableHeight) / kRowHeight));
}

int MessageViewController::spareRowCount() const
{
    return m_spareRows->count();
}

MessageViewController::~MessageViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

int MessageViewController::reachabilityChecks()
{
    return checksOfTheRun();
}
int MessageViewController::countsRequestsSent()
{
    return countsSent();
}
int MessageViewController::countsRequestsDone()
{
    return countsDone();
}
void MessageViewController::resetReachabilityChecks()
{
    checksOfTheRun() = 0;
}

void MessageViewController::loadView()
{
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("messageView"));
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, screenBackground());
    root->setPalette(p);
    auto* table = new TableView(root);
    table->setObjectName(QStringLiteral("tableView"));
    table->setRowHeight(kRowHeight);
    // Rows made ahead first, then new ones.
    table->registerFactory(QStringLiteral("cell1"), SpareRows::takeOr(m_spareRows, [](const QString& id) -> TableViewCell* {
                               return new apportmentCell(id);
                           }));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setAutoFillBackground(true);
    table->setPalette(p);
    table->viewport()->setAutoFillBackground(true);
    table->viewport()->setPalette(p);
    m_tableView = table;
    // The table fills the space between the navigation bar and the tab bar.
    table->setGeometry(0, kTableTop, Application::mainScreenSize().width(),
                       Application::mainScreenSize().height() - kTableTop - kTabBarHeight);
    struct Fill : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                for (QObject* child : o->children())
                    if (auto* t = qobject_cast<TableView*>(child)) {
                        // Under the navigation bar (64) and above the tab bar (49).
                        const QRect r = static_cast<QWidget*>(o)->rect();
                        t->setGeometry(0, kTableTop, r.width(), std::max(0, r.height() - kTableTop - kTabBarHeight));
                    }
            return false;
        }
    };
    root->installEventFilter(new Fill(root));
    QPointer<MessageViewController> self(this);
    RefreshHeader::add(
        table,
        [self] {
            if (self) self->headerRereshing();
        },
        QStringLiteral("table"));
    RefreshFooter::add(table, [self] {
        if (self) self->footerRereshing();
    });
    setView(root);
}

void MessageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The counts of the last badge reply, when one came before the tab was first shown.
    noticeArray.clear();
    for (const QVariant& v : AppState::shared()->noticeArray) noticeArray << readCount(v);
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, notify::kMessagesReload, [this](const Notification&) { messageViewcontroller(); });
    nc.addObserver(this, notify::kReachableOnMessages, [this](const Notification&) { isConnectionAvailableThree(); });
    tabarCountArray();
}

QString MessageViewController::pageName() const
{
    if (TabBarControllerBase* tab = tabBarController()) {
        const QString t = tab->itemTitle(TabMessages);
        if (!t.isEmpty()) return t;
    }
    return title();
}

void MessageViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarControllerBase* tab = tabBarController()) tab->setTabBarHidden(false);
    isConnectionAvailableThree();
    AppState::shared()->notiMessBool = true;
    unreadHandBack();
}

void MessageViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppState::shared()->AFNetWorkNumber = kScreenCode;
    UsageStats::shared().beginLogPageView(pageName());
}

void MessageViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    hideBanner();
    removeNotDataView();
    AppState* app = AppState::shared();
    app->notReaderString = nothingToHandBack();
    app->notiMessBool = false;
}

void MessageViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = 5;
    UsageStats::shared().endLogPageView(pageName());
}

// ---- requests ---------------------------------------------------------------------

void MessageViewController::tabarCountArray()
{
    QPointer<MessageViewController> self(this);
    ++countsSent();
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/GetMemberDigitalAngleJson"), {{QStringLiteral("MemberID"), memberIdText()}}, 1,
        [self](const QVariant& reply) {
            ++countsDone();
            if (self) self->applyCountsReply(reply);
        },
        [](const NetworkError&) { ++countsDone(); });
}

void MessageViewController::loadData(qint64 page)
{
    if (page < 1) page = 1;
    if (page == 1) ++m_generation;
    const quint64 generation = m_generation;
    QPointer<MessageViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Message/GetMemberListForMessageJson"),
        {{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("PageIndex"), page}}, 1,
        [self, page, generation](const QVariant& reply) {
            if (!self) return;
            // Placed in a turn of its own: the rows are laid out (and first drawn) apart
            // from the turn that read the reply, which may also be the tab's first showing.
            // A first page's texts are drawn off screen in the turn before.
            const auto place = [self, page, generation, reply] {
                // A reply to a request made before the last reload is dropped.
                if (generation == self->m_generation) self->applyListReply(reply, page);
                else ++self->m_listReplies;
            };
            if (page != 1) {
                Scheduler::shared().async(place, self);
                return;
            }
            TextWarmUp::drawThenPlace(
                self,
                [self, generation, reply] {
                    if (generation == self->m_generation) drawFirstRowsTexts(reply);
                },
                place);
        },
        CKHttpCommunicate::clientMessageOnly());
}

void MessageViewController::applyCountsReply(const QVariant& reply)
{
    ++m_countsReplies;
    if (!isList(reply)) return;
    const QVariantList list = reply.toList();
    if (list.isEmpty() || !isDictionary(list.first())) return; // nothing to count: no change
    const QVariantMap c = list.first().toMap();
    const auto count = [&](const char* key) { return readCount(describe(c.value(QString::fromLatin1(key)))); };
    setTabBadge(count("MessageCount") + count("profileSayGoodCount") + count("PhotoComment") + count("profileReadCount")
                + count("SystemMessageCount"));
    noticeArray = {count("profileSayGoodCount"), count("PhotoComment"), count("profileReadCount"), count("SystemMessageCount")};
}

QList<RWAChatModel> MessageViewController::fixedRows(const QVariantMap& reply) const
{
    QString system = textOf(reply, "LastSystemMessage");
    if (system.isEmpty()) system = defaultSystemMessage();
    const auto n = [&](int i) { return noticeArray.value(i); };
    return {
        makeFixedRow("profileNum", "praiseMe", "谁赞过我", QStringLiteral("查看谁赞过我的资料"),
                     textOf(reply, "LastProfileDateTime"), n(0)),
        makeFixedRow("photoNum", "praisePhoto", "谁赞过图片", QStringLiteral("查看谁赞过我的照片"),
                     textOf(reply, "LastPhotoNumDateTime"), n(1)),
        makeFixedRow("visitNum", "visited", "最近来访", QStringLiteral("查看访问过我的人"), textOf(reply, "LastVisitNumDateTime"),
                     n(2)),
        makeFixedRow("systemNum", "system", "系统通知", system, textOf(reply, "LastSystemDateTime"), n(3)),
    };
}

void MessageViewController::applyListReply(const QVariant& reply, qint64 page)
{
    ++m_listReplies;
    if (!isDictionary(reply)) return; // no reply object: nothing happens
    const QVariantMap map = reply.toMap();
    if (isDown) {
        messageArray.clear();
        isDown = false;
    }
    // A first page replaces every row, on screen and in the cache.
    if (page == 1) messageArray.clear();
    pageIndex = page;
    if (noticeArray.isEmpty()) noticeArray = {0, 0, 0, 0};

    QList<RWAChatModel> added;
    if (page == 1) added = fixedRows(map);
    const QVariant list = map.value(QStringLiteral("message"));
    int conversations = 0;
    if (isList(list)) {
        for (const QVariant& element : list.toList()) {
            std::optional<RWAChatModel> m = fillFromDictionary<RWAChatModel>(element);
            if (!m) continue;
            added << *m;
            ++conversations;
        }
    }
    // A short page of conversations is the last: the footer says so.
    if (m_tableView)
        if (RefreshFooter* f = RefreshFooter::of(m_tableView)) f->pageArrived(page, conversations);
    // The cache's file (its disk syncs) is written off the main thread.
    RWADataBase::sharedDataBase()->mirrorRowsInBackground(page == 1, added);
    messageArray << added;
    sortRows();
    for (RWAChatModel& m : messageArray)
        if (m.date == messageDates::placeholderDate()) m.date = QString();
    if (m_tableView) m_tableView->reloadData();
}

void MessageViewController::sortRows()
{
    // Each row's key once per sort: the seconds between its date and now.
    std::vector<qint64> keys;
    keys.reserve(size_t(messageArray.size()));
    for (const RWAChatModel& m : messageArray) keys.push_back(messageDates::formateDate(m.date));
    const std::vector<int> order = messageDates::exchangeSortOrder(std::move(keys));
    QList<RWAChatModel> sorted;
    sorted.reserve(messageArray.size());
    for (int old : order) sorted << std::move(messageArray[old]);
    messageArray = std::move(sorted);
}

// ---- triggers ---------------------------------------------------------------------

void MessageViewController::reloadFromFirstPage(bool withCounts)
{
    if (withCounts) tabarCountArray();
    messageArray.clear();
    pageIndex = 0; // nothing of the new list has arrived yet
    loadData(1);
}

void MessageViewController::headerRereshing()
{
    tabarCountArray();
    isDown = true;
    loadData(1);
    if (m_tableView)
        if (RefreshHeader* h = RefreshHeader::of(m_tableView)) h->endRefreshing();
}

void MessageViewController::footerRereshing()
{
    isDown = false;
    loadData(pageIndex + 1);
    if (m_tableView)
        if (RefreshFooter* f = RefreshFooter::of(m_tableView)) f->endRefreshing();
}

void MessageViewController::messageViewcontroller()
{
    reloadFromFirstPage(true);
}

void MessageViewController::AllSystemMessageCount(const Notification& notification)
{
    const QVariantMap& info = notification.userInfo;
    // The sender swaps "profileReadCount" and "PhotoComment"; read in this order they
    // land on the rows profile likes, photo likes, visitors, system notices.
    QList<qint64> counts;
    for (const char* key : {"profileSayGoodCount", "profileReadCount", "PhotoComment", "SystemMessageCount"})
        counts << readCount(describe(info.value(QString::fromLatin1(key))));
    noticeArray = counts;
    if (!isViewLoaded()) return; // kept for the first load
    for (qint64 c : counts) {
        if (c != 0) {
            reloadFromFirstPage(false);
            return;
        }
    }
}

void MessageViewController::updata()
{
    pageIndex = 0;
    if (m_tableView)
        if (RefreshHeader* h = RefreshHeader::of(m_tableView)) h->beginRefreshing();
    removeNotDataView();
    QPointer<MessageViewController> self(this);
    Scheduler::shared().after(
        kRecheckMs,
        [self] {
            if (self) self->isConnectionAvailableThree();
        },
        this);
}

void MessageViewController::isConnectionAvailableThree()
{
    if (!isViewLoaded()) return;
    if (AppState::shared()->AFNetWork) {
        hideBanner();
        removeNotDataView();
        if (messageArray.isEmpty()) {
            if (checksOfTheRun() == 0) {
                if (RefreshHeader* h = RefreshHeader::of(m_tableView)) h->beginRefreshing();
            } else {
                reloadFromFirstPage(true);
            }
        }
        ++checksOfTheRun();
        return;
    }
    ++checksOfTheRun();
    if (!messageArray.isEmpty()) {
        Alert* a = networkErrorBanner::showInTable(m_alert, this, m_tableView);
        // The banner stands as the table's header view, above the first row.
        if (a && a->showview2() && m_tableView->tableHeaderView() != a->showview2())
            m_tableView->setTableHeaderView(a->showview2());
    } else if (pageIndex <= 1) {
        networkErrorBanner::hide(m_alert);
        if (!m_notDataView) buildNotDataView();
    }
}

void MessageViewController::onTap2(QAbstractButton*)
{
    hideBanner();
}

void MessageViewController::hideBanner()
{
    networkErrorBanner::hide(m_alert);
    if (m_tableView && m_tableView->tableHeaderView()) m_tableView->setTableHeaderView(nullptr);
}

void MessageViewController::buildNotDataView()
{
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width(), H = screen.height();
    auto* panel = new LoadFailedPanel(view(), screenBackground(),
                                      {.glyph = QStringLiteral("notDataIcon"), .text = QStringLiteral("notDataText")}, 70);
    panel->setProperty("tag", 1);
    panel->setGeometry(0, 0, int(W), int(H));
    const double iconTop = H / 2 - 170;
    panel->glyphView()->setGeometry(int((W - 130) / 2), int(iconTop), 130, 130);
    panel->textLabel()->setGeometry(int((W - 100) / 2), int(iconTop + 130), 100, 50);
    panel->reloadButton()->setGeometry(int((W - 150) / 2), int(iconTop + 180), 150, 50);
    connect(panel->reloadButton(), &QPushButton::clicked, this, [this] { updata(); });
    panel->show();
    panel->raise();
    m_notDataView = panel;
}

void MessageViewController::removeNotDataView()
{
    if (!m_notDataView) return;
    m_notDataView->hide();
    m_notDataView->deleteLater();
    m_notDataView = nullptr;
}

// ---- badge and hand-back ----------------------------------------------------------

qint64 MessageViewController::tabBadge() const
{
    TabBarControllerBase* tab = tabBarController();
    return tab ? std::clamp<qint64>(readInteger(tab->badgeValue(TabMessages)), 0, kMaxTabBadge) : 0;
}

void MessageViewController::setTabBadge(qint64 value)
{
    if (TabBarControllerBase* tab = tabBarController())
        tab->setBadgeValue(TabMessages, value >= 1 ? QString::number(std::min(value, kMaxTabBadge)) : QString());
}

void MessageViewController::unreadHandBack()
{
    const QString handed = AppState::shared()->notReaderString;
    if (readInteger(handed) == 12345678) return; // nothing handed back
    const qint64 n = readCount(handed);
    if (n == 0) return;
    for (RWAChatModel& m : messageArray)
        if (m.pkey == pkeyString && !m.pkey.isNull()) m.NoReadFlag = handed;
    if (m_tableView) m_tableView->reloadData();
    setTabBadge(tabBadge() + n);
}

// ---- table ------------------------------------------------------------------------

TableViewCell* MessageViewController::cellForRow(TableView& table, const IndexPath& path)
{
    auto* cell = static_cast<apportmentCell*>(table.dequeueReusableCell(QStringLiteral("cell1")));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (path.row < messageArray.size()) cell->sharedSneaker(messageArray.at(path.row));
    return cell;
}

void MessageViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    if (messageArray.isEmpty() || path.row < 0 || path.row >= messageArray.size()) return;
    RWAChatModel& row = messageArray[path.row];
    AppState* app = AppState::shared();
    pkeyString = QStringLiteral("notNull");
    app->notReaderString = nothingToHandBack();
    app->sendPushMemberNumber = readInteger(row.MemberID);
    const qint64 unread = readCount(row.NoReadFlag);
    if (unread >= 1) setTabBadge(tabBadge() - unread);

    NavigationController* nav = navigationController();
    ViewController* next = nullptr;
    const auto openList = [&](auto* list, const char* key) {
        list->notReader = row.NoReadFlag;
        pkeyString = QString::fromLatin1(key);
        next = list;
    };
    if (row.pkey == QLatin1String("profileNum")) {
        openList(new wellMiViewController(), "profileNum");
    } else if (row.pkey == QLatin1String("photoNum")) {
        openList(new wellElseViewController(), "photoNum");
    } else if (row.pkey == QLatin1String("visitNum")) {
        openList(new RuntimeViewController(), "visitNum");
    } else if (row.pkey == QLatin1String("systemNum")) {
        next = ScreenRegistry::create(QStringLiteral("SystemViewController"));
        if (!next) next = new SystemViewController();
    } else {
        auto* chat = new ChattingViewController();
        chat->number = readInteger(row.MemberID);
        chat->MCIDNumber = readInteger(row.MCID);
        chat->MemberNumber = readInteger(row.MemberType);
        chat->imageStr = row.mainPhoto;
        if (nav) nav->navigationBar()->setBarTintColor(Qt::white);
        next = chat;
    }
    next->setTitle(row.displayname);
    logFunctionEvent(QStringLiteral("Onclick 第%1行的%2").arg(path.row + 1).arg(row.displayname));
    row.NoReadFlag = QStringLiteral("0");
    if (auto* cell = qobject_cast<apportmentCell*>(table.cellForRow(path))) cell->clearBadge();
    if (nav) nav->pushViewController(next, false);
    else delete next;
}

} // namespace rwa

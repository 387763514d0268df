#include "features/messages/ZanListViewController.h"

#include <QEvent>

#include "features/common/MemberProfileScreen.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/HyperlinksButton.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PushedScreen.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/Window.h"

namespace rwa {

ZanListViewController::ZanListViewController(QObject* parent) : ViewController(parent)
{
    setUpPushedScreen(this, {[this] { return title(); }});
}

ZanListViewController::~ZanListViewController()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

QPushButton* ZanListViewController::backBBI()
{
    return m_backBBI.getOrMake([this] { return backBarItem(this, [this] { goBackAction(); }); });
}

void ZanListViewController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

void ZanListViewController::loadView()
{
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("zanListView"));
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, screenBackground());
    root->setPalette(p);
    // The list, made now and put on the screen by the first "success" 1 reply.
    auto* table = new TableView();
    table->setObjectName(QStringLiteral("tableView"));
    table->setRowHeight(kRowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setAutoFillBackground(true);
    table->setPalette(p);
    table->viewport()->setAutoFillBackground(true);
    table->viewport()->setPalette(p);
    table->setParent(root);
    table->hide();
    m_tableView = table;
    setView(root);
}

void ZanListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    count = 0;
    NavigationItem& item = NavigationController::itemFor(this);
    item.leftItems = {backBBI(), emptyBarItem(QString())};
    // The empty state lives in the list view, hidden until a first page brings nothing.
    const QSize screen = Application::mainScreenSize();
    m_tableView->resize(screen.width(), std::max(0, screen.height() - 64));
    m_view1 = EmptyStatePanel::createGreeting(m_tableView, emptyHint());
    m_view1->setObjectName(QStringLiteral("view1"));
    m_view1->hide();
    loadData(1);
}

void ZanListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

void ZanListViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_isNotReader) notReader = QStringLiteral("0");
    AppState::shared()->notReaderString = notReader;
}

void ZanListViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // The empty state goes with the first departure and is not put back.
    if (m_view1) {
        m_view1->hide();
        m_view1->deleteLater();
        m_view1 = nullptr;
    }
}

void ZanListViewController::loadData(qint64 page)
{
    ++count;
    const int request = count;
    QPointer<ZanListViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Message/GetMemberJsonForZanMessage"),
        {{QStringLiteral("MemberID"), memberIdText()},
         {QStringLiteral("PageIndex"), page},
         {QStringLiteral("ShowType"), showType()}},
        1,
        [self, page, request](const QVariant& reply) {
            if (self) self->applyReply(reply, page, request);
        },
        CKHttpCommunicate::clientMessageOnly());
}

void ZanListViewController::headerRereshing()
{
    isDown = true;
    loadData(1);
    if (RefreshHeader* h = RefreshHeader::of(m_tableView)) h->endRefreshing();
}

void ZanListViewController::footerRereshing()
{
    isDown = false;
    loadData(pageIndex + 1);
    if (RefreshFooter* f = RefreshFooter::of(m_tableView)) f->endRefreshing();
}

void ZanListViewController::applyReply(const QVariant& reply, qint64 page, int request)
{
    if (!isDictionary(reply)) return; // no reply object: nothing changes
    const QVariantMap map = reply.toMap();
    if (isDown) {
        array.clear();
        isDown = false;
    }
    const qint64 success = readInteger(describe(map.value(QStringLiteral("success"))));
    const bool first = request == 1;
    if (success == 1) {
        m_isNotReader = true;
        if (first) putUpList();
        pageIndex = page;
        // A missing "message", or one that is no list, brings no rows.
        const QVariant list = map.value(QStringLiteral("message"));
        QList<messageModel> rows;
        if (isList(list))
            for (const QVariant& object : list.toList())
                if (std::optional<messageModel> m = messageModel::fromObject(object)) rows << *m;
        if (!rows.isEmpty()) {
            if (m_view1) m_view1->hide();
            array << rows;
        } else if (page == 1 && m_view1) {
            m_view1->show();
            m_view1->raise();
        }
        // A short page is the last: the footer says so.
        if (RefreshFooter* f = RefreshFooter::of(m_tableView)) f->pageArrived(page, int(rows.size()));
    } else if (success == 2) {
        if (m_view1) m_view1->hide();
        m_isNotReader = false;
        if (first) buildNotice();
    }
    if (m_tableView) m_tableView->reloadData();
}

void ZanListViewController::putUpList()
{
    if (m_listUp) return;
    m_listUp = true;
    QWidget* v = view();
    m_tableView->setGeometry(0, 64, v->width(), std::max(0, v->height() - 64));
    struct Fill : QObject {
        QPointer<TableView> table;
        explicit Fill(QObject* parent, TableView* t) : QObject(parent), table(t) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Resize && table) {
                const QRect r = static_cast<QWidget*>(o)->rect();
                table->setGeometry(0, 64, r.width(), std::max(0, r.height() - 64)); // from under the navigation bar
            }
            return false;
        }
    };
    v->installEventFilter(new Fill(v, m_tableView));
    m_tableView->show();
    QPointer<ZanListViewController> self(this);
    RefreshHeader::add(
        m_tableView,
        [self] {
            if (self) self->headerRereshing();
        },
        QStringLiteral("table"));
    RefreshFooter::add(m_tableView, [self] {
        if (self) self->footerRereshing();
    });
    m_tableView->registerFactory(QStringLiteral("cell"), [this](const QString&) { return makeCell(); });
}

void ZanListViewController::buildNotice()
{
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width(), H = screen.height();
    QWidget* v = view();
    auto* cover = new QWidget(v);
    cover->setObjectName(QStringLiteral("noticeView"));
    cover->setAutoFillBackground(true);
    QPalette p = cover->palette();
    p.setColor(QPalette::Window, Qt::white);
    cover->setPalette(p);
    cover->setGeometry(0, 0, int(W), int(H));
    const double middle = (H - 64 - 44) / 2;
    m_infoStr = new QLabel(noticeText(), cover);
    m_infoStr->setObjectName(QStringLiteral("infoStr"));
    m_infoStr->setAlignment(Qt::AlignCenter);
    m_infoStr->setFont(systemFontOfSize(14));
    QPalette lp = m_infoStr->palette();
    lp.setColor(QPalette::WindowText, QColor(128, 128, 128));
    m_infoStr->setPalette(lp);
    m_infoStr->setGeometry(int(W / 2 - 150), int(middle - 20 - 15), 300, 30);
    m_infoBtn = new HyperlinksButton(linkTitle(), cover);
    m_infoBtn->setObjectName(QStringLiteral("infoBtn"));
    m_infoBtn->setFont(systemFontOfSize(15));
    m_infoBtn->setStyleSheet(QStringLiteral("color: red;"));
    QPalette bp = m_infoBtn->palette();
    bp.setColor(QPalette::ButtonText, Qt::red);
    m_infoBtn->setPalette(bp);
    m_infoBtn->setColor(Qt::red);
    m_infoBtn->setGeometry(int(W / 2 - 150), int(middle + 5 - 15), 300, 30);
    connect(m_infoBtn, &QPushButton::clicked, this, [this] { onClick(); });
    cover->show();
    cover->raise();
}

void ZanListViewController::onClick()
{
    NavigationController* nav = navigationController();
    if (!nav) return;
    if (ViewController* verification = ScreenRegistry::create(QStringLiteral("AuthentiController")))
        nav->pushViewController(verification, false);
}

TableViewCell* ZanListViewController::cellForRow(TableView& table, const IndexPath& path)
{
    TableViewCell* cell = table.dequeueReusableCell(QStringLiteral("cell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setSelected(false);
    if (path.row < array.size()) fillCell(cell, array.at(path.row));
    return cell;
}

void ZanListViewController::didSelectRow(TableView&, const IndexPath& path)
{
    if (path.row < 0 || path.row >= array.size()) return;
    const messageModel& row = array.at(path.row);
    NavigationController* nav = navigationController();
    if (!nav) return;
    logFunctionEvent(QStringLiteral("Onclick 第%1行的%2").arg(path.row + 1).arg(row.DisplayName));
    MemberProfileOpening opening;
    opening.memberId = qint32(readInteger(row.MemberID));
    opening.title = row.DisplayName;
    opening.page = QStringLiteral("undefined");
    if (ViewController* profile = makeMemberProfile(opening)) nav->pushViewController(profile, false);
}

} // namespace rwa

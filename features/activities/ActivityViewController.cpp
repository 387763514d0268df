/*
 * Shows the activities in a table that grows page by page and opens the detail of a chosen one.
 * The refresh header and footer set pageIndex and call loadData(), whose reply goes to
 * applyReply(); that appends to m_currentActivityArr and reloads the table, which reads its rows
 * back through the data source methods. A row tap and a cell's button meet in openDetail().
 * Callbacks hold the controller through a QPointer, since a reply can arrive after the screen is
 * gone.
 */
#include "features/activities/ActivityViewController.h"

#include "features/activities/ActivityCell.h"
#include "features/activities/ActivityDetailController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/Window.h"

namespace rwa {

ActivityViewController::ActivityViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this, {[this] { return title(); }});
    setTitle(screenTitle());
}

ActivityViewController::~ActivityViewController()
{
    // The table belongs to the view, so it can still exist here. Detaching both roles keeps it
    // from calling into a controller that is being destroyed; the QPointer is null if the table
    // went first.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void ActivityViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(screenTitle());
    hiderightItem();
    const QSize screen = Application::mainScreenSize();
    const double W = screen.width(), H = screen.height();
    auto* table = new TableView(view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setDataSource(this);
    table->setDelegate(this);
    // The same formula as heightForRow(), so change both together. On a screen 667 high, (667 -
    // 20) / 2.6 gives rows of about 248.8.
    table->setRowHeight((H - 20) / 2.6);
    QPalette p = view()->palette();
    table->setAutoFillBackground(true);
    table->setPalette(p);
    // The viewport is a widget of its own that covers the inside of the scroll area, so it needs
    // the background settings as well as the table.
    table->viewport()->setAutoFillBackground(true);
    table->viewport()->setPalette(p);
    table->registerClass<ActivityCell>(ActivityCell::identifier());
    // Under the navigation bar, not behind it.
    setFrame(table, QRectF(0, NavigationBar::kHeight, W, H - 69));
    table->show();
    m_tableView = table;
    QPointer<ActivityViewController> self(this);
    RefreshFooter::add(table, [self] {
        if (self) self->footerRereshing();
    });
    RefreshHeader* header = RefreshHeader::add(
        table,
        [self] {
            if (self) self->headerRereshing();
        },
        QStringLiteral("table"));
    // The first load starts from here: pageIndex is still 0, and the header's callback sets it to
    // 1 before asking for data.
    header->beginRefreshing();
}

void ActivityViewController::viewWillAppear(bool animated)
{
    OneBaseViewController::viewWillAppear(animated);
    AppState* app = AppState::shared();
    if (app->activitiChange) {
        if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
        // Cleared even when there is no navigation controller, so one setting of the flag is used
        // up by one appearance.
        app->activitiChange = false;
    }
}

void ActivityViewController::headerRereshing()
{
    pageIndex = 1;
    // Emptied and reloaded before the request, because applyReply() appends; rows left here would
    // stand above the new page 1.
    m_currentActivityArr.clear();
    if (m_tableView) m_tableView->reloadData();
    loadData();
    // Ended as soon as the request has been handed over, not from the reply callback, so the
    // header's state doesn't tell whether the page has arrived.
    if (RefreshHeader* h = RefreshHeader::of(m_tableView)) h->endRefreshing();
}

void ActivityViewController::footerRereshing()
{
    // Raised before loadData(), which sends the current value: after page 1 the first pull-up asks
    // for page 2.
    pageIndex += 1;
    loadData();
    if (RefreshFooter* f = RefreshFooter::of(m_tableView)) f->endRefreshing();
}

void ActivityViewController::loadData()
{
    QPointer<ActivityViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Activity/GetActivityJson"), {{QStringLiteral("pageindex"), pageIndex}}, 1,
        [self](const QVariant& reply) {
            if (self) self->applyReply(reply);
        },
        [self](const NetworkError&) {
            // A failed request leaves the rows alone but still counts, so that code waiting on
            // repliesHandled() moves on.
            if (self) ++self->m_replies;
        });
}

void ActivityViewController::applyReply(const QVariant& reply)
{
    // Counted ahead of the shape checks, so a malformed reply is also a handled one.
    ++m_replies;
    // A reply that is no object, or whose "activity" is no list, changes nothing.
    if (!isDictionary(reply)) return;
    const QVariant list = reply.toMap().value(QStringLiteral("activity"));
    if (!isList(list)) return;
    const QList<ActivityObj> added = fillEachFromList<ActivityObj>(list);
    // The footer below gets the size of this page, not of the whole list: with 20 rows shown and 5
    // added, the table has 25 rows and pageArrived() is told 5.
    m_currentActivityArr << added;
    if (m_tableView) m_tableView->reloadData();
    // A short page is the last: the footer says so.
    if (RefreshFooter* f = RefreshFooter::of(m_tableView)) f->pageArrived(pageIndex, int(added.size()));
}

double ActivityViewController::heightForRow(TableView&, const IndexPath&)
{
    return (Application::mainScreenSize().height() - 20) / 2.6;
}

TableViewCell* ActivityViewController::cellForRow(TableView& table, const IndexPath& path)
{
    // The cast relies on viewDidLoad() having registered ActivityCell under this same identifier.
    auto* cell = static_cast<ActivityCell*>(table.dequeueReusableCell(ActivityCell::identifier()));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (path.row >= 0 && path.row < m_currentActivityArr.size()) cell->refresh(m_currentActivityArr.at(path.row), path.row);
    QPointer<ActivityViewController> self(this);
    // Set again on each handed-out cell, since cells are reused. The closure stores no row; it
    // takes it from the button's tag, which is the row plus 100, so tag 103 opens row 3.
    cell->setOnAction([self](int tag) {
        if (self) self->openDetail(tag - 100);
    });
    return cell;
}

void ActivityViewController::didSelectRow(TableView&, const IndexPath& path)
{
    if (path.row < 0 || path.row >= m_currentActivityArr.size()) return;
    logFunctionEvent(QStringLiteral("Onclick 第%1行的:%2").arg(path.row + 1).arg(m_currentActivityArr.at(path.row).Title));
    openDetail(path.row);
}

void ActivityViewController::openDetail(int row)
{
    // Checked here as well as in didSelectRow(), because a cell's button comes straight in with
    // tag - 100, which is negative for a tag below 100.
    if (row < 0 || row >= m_currentActivityArr.size()) return;
    NavigationController* nav = navigationController();
    // Leaves before the detail is created; it has no parent, so without a push nothing would take
    // it over.
    if (!nav) return;
    const ActivityObj& obj = m_currentActivityArr.at(row);
    auto* detail = new ActivityDetailController();
    // The fields are filled before the push, so they are in place by the time pushing makes the
    // detail load its view.
    detail->activityObj = obj;
    detail->actiNumberID = obj.ID;
    detail->actiTypeNumber = readInteger(obj.ActivityType);
    nav->pushViewController(detail, false);
}

} // namespace rwa

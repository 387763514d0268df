/*
 * Shows one list of lapsed invitations as a table with a fixed tip row in section 0 and one row
 * per record in section 1. viewDidLoad sends the load request at once, so path and showListType
 * must be set before the view loads. The reply is read into records on a worker, and applyPage
 * merges them into m_reachArr, which the table callbacks read. A row's re-activation goes through
 * effect, which asks the service and on success takes the row out and raises m_count. That count
 * decides in viewWillDisappear whether the reload notification is posted.
 */
#include "features/dating/DatingTableController.h"

#include "features/dating/ArrangementRowWarmUp.h"
#include "foundation/models/AppState.h"

#include "features/common/MemberProfileScreen.h"
#include "features/common/ArrangementActions.h"
#include "features/dating/DatingArrangeTipCell.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppShell.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/PushedScreen.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QPointer>
#include <QResizeEvent>

namespace rwa {

DatingTableController::DatingTableController(QObject* parent) : ViewController(parent)
{
    setUpPushedScreen(this, {[this] { return screenTitle(); }});
}

DatingTableController::~DatingTableController()
{
    // The table holds plain pointers to this controller as its data source and delegate. If it is
    // still alive here, both are cleared so that it cannot call into a destroyed object.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

namespace {
// The screen's view: its one child fills it below the navigation bar.
class BelowBarView : public QWidget {
public:
    QPointer<QWidget> content;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // A root shorter than the navigation bar gives the table a height of 0 instead of a
        // negative one.
        if (content) content->setGeometry(0, NavigationBar::kHeight, width(), std::max(0, height() - NavigationBar::kHeight));
    }
};
} // namespace

void DatingTableController::loadView()
{
    // The list starts under the opaque navigation bar, so its tip row is the first thing seen.
    auto* root = new BelowBarView();
    root->setObjectName(QStringLiteral("DatingTableController"));
    auto* table = new TableView(root);
    // content is set before the resize, so the resize event that follows already finds the table
    // to lay out.
    root->content = table;
    root->resize(Application::mainScreenSize());
    table->setObjectName(QStringLiteral("tableView"));
    table->setAutoFillBackground(true);
    QPalette p = table->palette();
    p.setColor(QPalette::Window, screenBackground());
    table->setPalette(p);
    // The viewport is a widget of its own on top of the table, so it needs the fill and the
    // palette too.
    table->viewport()->setAutoFillBackground(true);
    table->viewport()->setPalette(p);
    root->setAutoFillBackground(true);
    root->setPalette(p);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    setView(root);
}

QPushButton* DatingTableController::backBBI()
{
    return m_backBBI.getOrMake([this] { return backBarItem(this, [this] { goBackAction(); }); });
}

void DatingTableController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(screenTitle());
    NavigationItem& item = NavigationController::itemFor(this);
    item.leftItems = {backBBI(), new QWidget()};
    loadData();
    m_count = 0;
}

void DatingTableController::goBackAction()
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

void DatingTableController::loadData()
{
    QVariantMap params;
    params.insert(QStringLiteral("MemberID"), memberIdText());
    // The consideration list is asked for by member alone. The other lists share one request form
    // and are told apart by showListType, for example "expired".
    if (!considerList()) {
        params.insert(QStringLiteral("id"), QStringLiteral("Me"));
        params.insert(QStringLiteral("showListType"), showListType);
    }
    // The reply can arrive after the screen has gone, in which case self is null and the page is
    // dropped. rowsKey() is evaluated here and copied into the reading function, so the worker
    // never touches the controller.
    QPointer<DatingTableController> self(this);
    // The list is read into records on a worker and comes over in one step.
    CKHttpCommunicate::createModelRequest<DatingPage>(
        path, params, 1, [rowsKey = rowsKey()](const QVariant& reply) { return datingPageFrom(reply, rowsKey); },
        [self](DatingPage& page) {
            if (self) self->applyPage(page);
        },
        CKHttpCommunicate::clientMessageOnly());
}

QString DatingTableController::rowsKey() const
{
    return considerList() ? QStringLiteral("ConsiderDating") : QStringLiteral("Reach");
}

void DatingTableController::applyLoadReply(const QVariant& reply)
{
    DatingPage page = datingPageFrom(reply, rowsKey());
    applyPage(page);
}

// Nothing and WrongShape both return before the list is touched, so rows already on show stay. The
// page is taken by reference because its rows may be moved out of it.
void DatingTableController::applyPage(DatingPage& page)
{
    if (page.kind == DatingPage::Kind::Nothing) return;
    if (page.kind == DatingPage::Kind::WrongShape) {
        showWrongShape();
        return;
    }
    // The first page is swapped in without copying. Later pages are appended without a check for
    // duplicates, so 3 rows and a page of 2 give 5.
    if (m_reachArr.isEmpty()) std::swap(m_reachArr, page.rows);
    else m_reachArr.append(page.rows);
    if (m_reachArr.isEmpty()) createBgview();
    m_tableView->reloadData();
}

void DatingTableController::createBgview()
{
    // The panel is made once at most; a second empty reply keeps the one there is.
    if (m_view1) return;
    QPointer<DatingTableController> self(this);
    m_view1 = EmptyStatePanel::createInvitation(
        m_tableView,
        [self] {
            // The tab is switched even if the controller has gone meanwhile. Only the return to
            // the root of this navigation stack needs the controller, so self is tested after the
            // switch.
            shellSelectTab(TabProposals);
            if (self && self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
        },
        -30);
    m_view1->show();
    m_view1->raise();
}

void DatingTableController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    ArrangementRowWarmUp::start(this);
}

void DatingTableController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // m_count is not reset here, so once a re-activation has succeeded, each later disappearance
    // of the screen posts again.
    if (m_count >= 1) NotificationCenter::defaultCenter().post(notify::kArrangementReload);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

int DatingTableController::numberOfRows(TableView&, int section)
{
    // The tip row is there even when the list is empty. In section 1 the row number is the index
    // into m_reachArr, on which the cell, the selection and the deletion all rely.
    return section == 0 ? 1 : int(m_reachArr.size());
}

TableViewCell* DatingTableController::cellForRow(TableView& table, const IndexPath& path)
{
    if (path.section == 0) {
        DatingArrangeTipCell* tip = DatingArrangeTipCell::cellWithTableView(table);
        tip->detailTextLabel()->setText(tipText());
        return tip;
    }
    DatingArrangeCell* cell = DatingArrangeCell::cellWithTableView(table);
    cell->setDelegate(this, this);
    // These settings are applied each time a row is asked for, so they hold whichever cell the
    // table hands back.
    cell->isdimss = true;
    cell->setOperationViewHidden(false);
    cell->setDisclosureIndicator(false);
    cell->setTitleBandShown(false);
    // value() yields a null record for a row beyond the list, where at() would stop the program in
    // a debug build.
    cell->setDatingData(m_reachArr.value(path.row), ArrangementPending);
    return cell;
}

double DatingTableController::heightForRow(TableView&, const IndexPath& path)
{
    // The height may depend on the section only: rowHeightChanges in the class reports no changes
    // within a section on that ground.
    return path.section == 0 ? DatingArrangeTipCell::kTipHeight : DatingArrangeCell::kRowHeight;
}

void DatingTableController::didSelectRow(TableView& table, const IndexPath& path)
{
    // Deselecting comes before the section test, so a tap on the tip row does not leave it
    // highlighted.
    table.deselectRow(path, true);
    if (path.section != 1) return;
    const DatingRecord record = m_reachArr.value(path.row);
    NavigationController* nav = navigationController();
    if (!record || !nav) return;
    MemberProfileOpening opening;
    opening.memberId = record->counterpartId();
    opening.title = record->counterpartName();
    opening.isDimss = true;
    opening.index = path.row;
    opening.page = QStringLiteral("Consider");
    ViewController* profile = makeMemberProfile(opening);
    if (!profile) return;
    nav->setNavigationBarHidden(false);
    nav->pushViewController(profile, false);
}

void DatingTableController::effect(DatingArrangeCell* cell)
{
    if (!cell || !cell->model) return;
    // The record is kept, not the cell: by the time the reply comes the cell may show another row.
    const DatingRecord record = cell->model;
    logFunctionEvent(QStringLiteral("Onclick 重新生效"));
    QVariantMap params;
    params.insert(QStringLiteral("MemberID"), memberIdText());
    QString restart;
    // The two services identify an invitation differently: the consideration list by MatchID, the
    // others by DatingNo.
    if (considerList()) {
        restart = QStringLiteral("/Dating/RestartConsiderDating");
        params.insert(QStringLiteral("MatchID"), record->MatchID);
    } else {
        restart = QStringLiteral("/Dating/RestartDating");
        params.insert(QStringLiteral("DatingNo"), record->DatingNo);
    }
    QPointer<DatingTableController> self(this);
    CKHttpCommunicate::createRequest(
        restart, params, 0,
        [self, record](const QVariant& reply) {
            // A destroyed controller and a reply that is no dictionary both end up as nullopt, so
            // past the next line self can be used without another test.
            const std::optional<QVariantMap> dict = self ? replyDictionary(reply) : std::nullopt;
            if (!dict) return;
            const QVariantMap& map = *dict;
            const QString message = replyText(map.value(QStringLiteral("Message")));
            // A refusal shows the service's message and leaves the row and m_count as they were.
            if (!readBool(map.value(QStringLiteral("Status")))) {
                auto* alert =
                    new Alert(QStringLiteral("温馨提示"), message, nullptr, std::nullopt, {QStringLiteral("暂时不需要")});
                alert->setContentAlignment(1);
                alert->show();
                return;
            }
            // The row of this record, wherever it stands now.
            const int row = int(self->m_reachArr.indexOf(record));
            // Rows may have moved during the request: a record tapped at row 4 is found at 3 if
            // row 1 was removed meanwhile. The list shrinks before the table is told, so
            // numberOfRows already answers with the new count. A record no longer listed gives -1;
            // nothing is deleted, but the re-activation still counts.
            if (row >= 0) {
                self->m_reachArr.removeAt(row);
                self->m_tableView->deleteRows({IndexPath{1, row}}, TableView::RowAnimation::Left);
            }
            ++self->m_count;
            Alert::showMessage(message, screenHeight() / 1.35);
            logFunctionEvent(QStringLiteral("Onclick 重新生效成功"));
        },
        CKHttpCommunicate::clientMessageOnly());
}

} // namespace rwa

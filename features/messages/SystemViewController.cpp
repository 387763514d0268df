#include "features/messages/SystemViewController.h"

#include "features/messages/systemTableViewCell.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/ModelFill.h"
#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/PushedScreen.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

namespace rwa {

SystemViewController::SystemViewController(QObject* parent) : ViewController(parent)
{
    setUpPushedScreen(this, {[this] { return pageName(); }});
    setObjectName(QStringLiteral("SystemViewController"));
}

SystemViewController::~SystemViewController()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

QPushButton* SystemViewController::backBBI()
{
    return m_backBBI.getOrMake([this] {
        return backBarItem(this, [this] {
            if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
        });
    });
}

void SystemViewController::loadView()
{
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("systemView"));
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, screenBackground());
    root->setPalette(p);
    const QSize screen = Application::mainScreenSize();
    auto* table = new TableView(root);
    table->setObjectName(QStringLiteral("tableView"));
    // The rows start under the navigation bar.
    table->setGeometry(0, 64, screen.width(), std::max(0, screen.height() - 64));
    table->registerClass<systemTableViewCell>(QStringLiteral("cell"));
    table->setDataSource(this);
    table->setDelegate(this);
    table->setAutoFillBackground(true);
    table->setPalette(p);
    table->viewport()->setAutoFillBackground(true);
    table->viewport()->setPalette(p);
    m_tableView = table;
    setView(root);
}

void SystemViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NavigationItem& item = NavigationController::itemFor(this);
    item.leftItems = {backBBI(), emptyBarItem(QString())};
    m_view1 = EmptyStatePanel::createGreeting(m_tableView, EmptyStatePanel::hintNotices());
    m_view1->setObjectName(QStringLiteral("view1"));
    m_view1->hide();
    loadData();
}

QString SystemViewController::pageName() const
{
    return title();
}

void SystemViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (m_view1) {
        m_view1->hide();
        m_view1->deleteLater();
        m_view1 = nullptr;
    }
}

void SystemViewController::loadData()
{
    QPointer<SystemViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Message/GetSystemMessage"), {{QStringLiteral("MemberID"), memberIdText()}}, 1,
        [self](const QVariant& reply) {
            if (self) self->applyReply(reply);
        },
        CKHttpCommunicate::clientMessageOnly());
}

void SystemViewController::applyReply(const QVariant& reply)
{
    ++m_replies;
    if (!isList(reply)) return; // no list of notices: nothing changes
    QList<systemModel> added = fillEachFromList<systemModel>(reply);
    if (!added.isEmpty()) {
        if (m_view1) m_view1->hide();
        for (systemModel& m : added) {
            m.height = systemTableViewCell::kCollapsedHeight;
            array << m;
        }
    } else if (m_view1) {
        m_view1->show();
        m_view1->raise();
    }
    m_tableView->reloadData();
}

TableViewCell* SystemViewController::cellForRow(TableView& table, const IndexPath& path)
{
    auto* cell = static_cast<systemTableViewCell*>(table.dequeueReusableCell(QStringLiteral("cell")));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (path.row < array.size()) cell->sharedSneaker(array.at(path.row));
    return cell;
}

double SystemViewController::heightForRow(TableView&, const IndexPath& path)
{
    return path.row < array.size() ? array.at(path.row).height : systemTableViewCell::kCollapsedHeight;
}

void SystemViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    if (path.row < 0 || path.row >= array.size()) return;
    auto* cell = qobject_cast<systemTableViewCell*>(table.cellForRow(path));
    systemModel& model = array[path.row];
    if (path.row == m_onceNumber && m_expanded) {
        model.height = systemTableViewCell::kCollapsedHeight;
        m_expanded = false;
    } else {
        m_onceNumber = path.row;
        const double h = cell ? cell->expandContent() : 0;
        model.height = h + systemTableViewCell::kChrome;
        m_expanded = true;
    }
    for (int i = 0; i < array.size(); ++i)
        if (i != path.row) array[i].height = systemTableViewCell::kCollapsedHeight;
    table.reloadData();
    logFunctionEvent(QStringLiteral("Onclick 第%1行").arg(path.row + 1));
}

} // namespace rwa

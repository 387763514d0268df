/*
 * Shows the account menu as a table and opens one kind of edit screen for whichever row is tapped.
 * The titles are filled in before the controller becomes the table's data source, and the table
 * then asks for its rows. A tap hands the row's title and number to the edit screen, so both the
 * wording and the order of the titles matter beyond this menu.
 */
#include "features/account/ManageViewController.h"

#include "features/account/SettingsViewController.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {

// A menu row: its title and a disclosure arrow.
class ManageCell : public TableViewCell {
public:
    explicit ManageCell(const QString& id) : TableViewCell(id)
    {
        setObjectName(QStringLiteral("manageCell"));
        title = new QLabel(contentView());
        title->setObjectName(QStringLiteral("title"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(systemFontOfSize(16));
        arrow = new QLabel(glyphText(0xE62F), contentView());
        arrow->setFont(iconFont(16));
        QPalette p = arrow->palette();
        p.setColor(QPalette::WindowText, QColor(180, 180, 180));
        arrow->setPalette(p);
    }
    QLabel* title = nullptr;
    QLabel* arrow = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        TableViewCell::resizeEvent(e);
        // The title ends at width - 45 and the arrow starts at width - 30, so a long title cannot
        // run into it.
        title->setGeometry(15, 0, width() - 60, height());
        arrow->setGeometry(width() - 30, 0, 20, height());
    }
};

} // namespace

ManageViewController::ManageViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("账号管理"));
    setPageViewName(QStringLiteral("账号管理"));
}

ManageViewController::~ManageViewController()
{
    // The table belongs to the view and can outlive this destructor, so it must not keep pointers
    // to the controller.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void ManageViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    m_data = {QStringLiteral("密码修改"), QStringLiteral("用户名修改"), QStringLiteral("手机号码修改"),
              QStringLiteral("E-mail修改"), QStringLiteral("QQ、微博、微信")};
    const QSizeF screen = Application::mainScreenSize();
    m_tableview = new TableView(view());
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, 64, screen.width(), screen.height() - 64));
    m_tableview->setRowHeight(50);
    m_tableview->registerClass<ManageCell>(QStringLiteral("cell"));
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    m_tableview->reloadData();
}

int ManageViewController::numberOfRows(TableView&, int)
{
    return int(m_data.size());
}

TableViewCell* ManageViewController::cellForRow(TableView& table, const IndexPath& path)
{
    // The cast holds because viewDidLoad registered ManageCell under this same identifier.
    auto* cell = static_cast<ManageCell*>(table.dequeueReusableCell(QStringLiteral("cell")));
    cell->title->setText(m_data.value(path.row));
    return cell;
}

void ManageViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, true);
    auto* edit = new SettingsViewController();
    edit->text = m_data.value(path.row);
    edit->index = path.row;
    // The edit screen has no parent; without a stack to take it, it has to be deleted here.
    if (NavigationController* nav = navigationController()) nav->pushViewController(edit, false);
    else delete edit;
}

} // namespace rwa

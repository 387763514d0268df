#include "features/profile/SetViewController.h"

#include "features/account/ManageViewController.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

namespace {
class SetCell : public TableViewCell {
public:
    explicit SetCell(const QString& id) : TableViewCell(id)
    {
        title = new QLabel(contentView());
        title->setObjectName(QStringLiteral("title"));
        title->setTextFormat(Qt::PlainText);
        title->setFont(systemFontOfSize(16));
    }
    QLabel* title = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        TableViewCell::resizeEvent(e);
        title->setGeometry(15, 0, width() - 30, height());
    }
};
} // namespace

SetViewController::SetViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("设置"));
    setPageViewName(QStringLiteral("设置"));
}

SetViewController::~SetViewController()
{
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void SetViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    m_rows = {QStringLiteral("账号管理")};
    const QSizeF screen = Application::mainScreenSize();
    m_table = new TableView(view());
    m_table->setObjectName(QStringLiteral("tableView"));
    setFrame(m_table, QRectF(0, 64, screen.width(), screen.height() - 64));
    m_table->setRowHeight(50);
    m_table->registerClass<SetCell>(QStringLiteral("setCell"));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->reloadData();
}

int SetViewController::numberOfRows(TableView&, int) { return int(m_rows.size()); }

TableViewCell* SetViewController::cellForRow(TableView& table, const IndexPath& path)
{
    auto* cell = static_cast<SetCell*>(table.dequeueReusableCell(QStringLiteral("setCell")));
    cell->title->setText(m_rows.value(path.row));
    return cell;
}

void SetViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, true);
    if (path.row != 0) return;
    if (NavigationController* nav = navigationController()) nav->pushViewController(new ManageViewController(), false);
}

} // namespace rwa

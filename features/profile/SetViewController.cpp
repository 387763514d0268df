/*
 * Shows a three-row settings table and carries out the sign-out that its last row offers.
 * viewDidLoad builds the table, then loadData fills three parallel lists, which the data source
 * reads by row number. Two rows push other screens by name; the third goes through askLogout to
 * initData, which notifies the service, clears the session and replaces the window's root, in that
 * order.
 */
#include "features/profile/SetViewController.h"

#include "features/common/ProfileSupport.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/Window.h"

namespace rwa {

SetViewController::SetViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("设置"));
    setUpPushedScreen(this, {[this] { return title(); }});
}

SetViewController::~SetViewController()
{
    // The table hangs in the view tree and may still exist when the controller is destroyed.
    // Detaching it keeps later layout or reload work from calling into a dead object; the QPointer
    // is null if the table went first.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void SetViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
    QWidget* root = view();
    // Nothing to save here: no right item.
    hiderightItem();

    const QSizeF screen = Application::mainScreenSize();
    m_tableview = new TableView(root);
    m_tableview->setObjectName(QStringLiteral("tableview"));
    setFrame(m_tableview, QRectF(0, 64, screen.width(), screen.height() - 64));
    m_tableview->setRowHeight(50);
    m_tableview->registerClass<SideCell>(QStringLiteral("SideCell"));
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    // Runs after the data source is set, since its reload asks for the row count and cells
    // straight from this controller.
    loadData();
}

void SetViewController::loadData()
{
    // Row n takes its title, glyph and colour from index n of the three lists, and didSelectRow
    // switches on the same number. A new or moved row has to change all three lists and the switch
    // together.
    m_titledata = {QStringLiteral("账号管理"), QStringLiteral("消息通知"), QStringLiteral("退出登录")};
    m_imagedata = {glyphText(0xE62C), glyphText(0xE659), glyphText(0xE621)};
    m_colordata = {QStringLiteral("#e91e63"), QStringLiteral("#00bcd4"), QStringLiteral("#8bc34a")};
    if (m_tableview) m_tableview->reloadData();
}

int SetViewController::numberOfRows(TableView&, int)
{
    return int(m_titledata.size());
}

TableViewCell* SetViewController::cellForRow(TableView& table, const IndexPath& path)
{
    // The cast holds because viewDidLoad registered SideCell under this identifier.
    auto* cell = static_cast<SideCell*>(table.dequeueReusableCell(QStringLiteral("SideCell")));
    cell->arrow->show();
    cell->title1Label->hide();
    cell->press->hide();
    cell->titleLabel->setText(m_titledata.value(path.row));
    cell->setGlyph(m_imagedata.value(path.row), 20, colorWithHexString(m_colordata.value(path.row)));
    return cell;
}

void SetViewController::didSelectRow(TableView& table, const IndexPath& path)
{
    table.deselectRow(path, true);
    switch (path.row) {
    case 0:
        pushScreenNamed(this, QStringLiteral("ManageViewController"));
        break;
    case 1:
        pushScreenNamed(this, QStringLiteral("NotifyViewController"));
        break;
    case 2:
        askLogout();
        break;
    default:
        break;
    }
}

void SetViewController::askLogout()
{
    auto* alert =
        new Alert(QStringLiteral("温馨提示"), QStringLiteral("退出很有可能下一秒会错过同TA的约会哦，您确定要退出账号吗？"),
                  nullptr, QStringLiteral("下次再说"), {QStringLiteral("狠下心退出")});
    alert->setObjectName(QStringLiteral("logoutAlert"));
    alert->setContentAlignment(1);
    QPointer<SetViewController> self(this);
    // The alert may outlive the screen, so the block holds a guarded pointer. Index 1 is the one
    // answer that signs out.
    alert->setClickBlock([self](Alert*, qint64 index) {
        if (self && index == 1) self->initData();
    });
    m_alert = alert;
    alert->show();
}

void SetViewController::initData()
{
    // The member is signed out on this device now, whatever the service answers and
    // whether it answers at all. The service hears of it as well as it can: the notice
    // goes with the session's token and cookie, taken before they are cleared.
    CKHttpCommunicate::createRequestForCurrentSession(
        QStringLiteral("/Member/LoginOut"), {{QStringLiteral("MemberID"), memberIdText()}}, 0, {},
        [](const NetworkError&) { logFunctionEvent(QStringLiteral("Onclick 退出登录异常")); });
    CKHttpCommunicate::clearStoredSession();
    // Asking isViewLoaded first avoids building the view just to find its window. With no window
    // there, the application's shared one is used.
    Window* window = isViewLoaded() ? qobject_cast<Window*>(view()->window()) : nullptr;
    if (!window) window = AppState::shared()->window();
    if (window)
        if (ViewController* login = ScreenRegistry::create(QStringLiteral("LoginViewController")))
            window->setRootViewController(login);
    logFunctionEvent(QStringLiteral("Onclick 退出登录成功"));
}

} // namespace rwa

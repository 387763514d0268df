/*
 * Shows whether notifications are allowed and leads to the settings where that is changed.
 * viewDidLoad builds the status row, the explaining note and the button, then calls alertShow2 to
 * fill in the status text. The permission itself is only read here; the button hands over to
 * NotificationPermissionKit through the scheduler.
 */
#include "features/profile/NotifyViewController.h"

#include "features/common/ProfileSupport.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/core/Scheduler.h"
#include "platform/kits/NotificationPermissionKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/Animation.h"
#include "platform/views/Window.h"

namespace rwa {

NotifyViewController::NotifyViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("消息通知"));
}

NotifyViewController::~NotifyViewController() = default;

void NotifyViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("消息通知"));
    setPageViewName(title());
    hiderightItem();
    const double W = Application::mainScreenSize().width();
    QWidget* root = view();

    auto* row = new QWidget(root);
    row->setObjectName(QStringLiteral("notifyRow"));
    row->setStyleSheet(QStringLiteral("#notifyRow { background: white; }"));
    setFrame(row, QRectF(0, 74, W, 50));
    auto* heading = new QLabel(QStringLiteral("接收新消息通知"), row);
    heading->setObjectName(QStringLiteral("notifyHeading"));
    heading->setFont(systemFontOfSize(15));
    // The heading ends where the status label begins: with W at 375 it runs from 15 to 260, and
    // the label from 260 to 360, leaving a margin of 15 on the right.
    setFrame(heading, QRectF(15, 0, W - 130, 50));
    m_switchLabel = new QLabel(row);
    m_switchLabel->setObjectName(QStringLiteral("switchLabel"));
    m_switchLabel->setTextFormat(Qt::PlainText);
    m_switchLabel->setFont(systemFontOfSize(15));
    m_switchLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_switchLabel->setStyleSheet(QStringLiteral("color: rgb(140,140,140);"));
    setFrame(m_switchLabel, QRectF(W - 115, 0, 100, 50));

    // A switch the screen shows but does not drive.
    m_switchOnclick = new QCheckBox(root);
    m_switchOnclick->setObjectName(QStringLiteral("switchOnclick"));
    m_switchOnclick->hide();
    connect(m_switchOnclick, &QCheckBox::clicked, this, &NotifyViewController::switchAction);

    auto* note =
        new QLabel(QStringLiteral("如需开启或关闭珂维约会的新消息通知，请在系统的“设置”-“通知”中找到珂维约会进行更改。"), root);
    note->setObjectName(QStringLiteral("notifyNote"));
    note->setWordWrap(true);
    note->setFont(systemFontOfSize(13));
    note->setStyleSheet(QStringLiteral("color: rgb(150,150,150);"));
    setFrame(note, QRectF(15, 130, W - 30, 40));

    m_noticeButton = new QPushButton(QStringLiteral("前往设置"), root);
    m_noticeButton->setObjectName(QStringLiteral("noticeButton"));
    m_noticeButton->setFocusPolicy(Qt::NoFocus);
    m_noticeButton->setStyleSheet(
        QStringLiteral("QPushButton { background: #f7aaa5; color: white; border: none; border-radius: 5px; font-size: 16px; }"));
    setFrame(m_noticeButton, QRectF(20, 190, W - 40, 44));
    connect(m_noticeButton, &QPushButton::clicked, this, &NotifyViewController::noticeOnclick);

    // Comes after the layout because it writes to m_switchLabel, which must exist by then.
    alertShow2();
}

// One allowed type of notification is enough for "已开启"; only NoType gives "已关闭". The text is a
// snapshot, so call this again to show a later change.
void NotifyViewController::alertShow2()
{
    const bool on = NotificationPermissionKit::shared().allowedTypes() != NotificationPermissionKit::NoType;
    m_switchLabel->setText(on ? QStringLiteral("已开启") : QStringLiteral("已关闭"));
}

void NotifyViewController::noticeOnclick()
{
    logFunctionEvent(QStringLiteral("Onclick 修改通知状态"));
    // The background step is empty; the work is in the second closure, so the settings are opened
    // by the scheduler and not directly by the click handler. It uses just the shared kit and
    // captures nothing, so it needs no check that this screen still exists.
    Scheduler::shared().global([] {}, [] { NotificationPermissionKit::shared().openSettings(); });
}

void NotifyViewController::switchAction()
{}

} // namespace rwa

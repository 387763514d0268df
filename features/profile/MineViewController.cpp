#include "features/profile/MineViewController.h"

#include "features/account/VerificationGates.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QLabel>

namespace rwa {

MineViewController::MineViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("我的"));
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, QStringLiteral("passCallView"), [this](const Notification&) { passCallView(); });
    nc.addObserver(this, QStringLiteral("activitiControll"), [this](const Notification&) { activitiControll(); });
}

MineViewController::~MineViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

QPushButton* MineViewController::headerItem(int tag) { return qobject_cast<QPushButton*>(viewWithTag(view(), tag)); }

void MineViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette p = root->palette();
    p.setColor(QPalette::Window, colorWithHexString(QStringLiteral("#fafafa")));
    root->setPalette(p);
    const double W = Application::mainScreenSize().width();
    auto* header = new RWImageView(root);
    header->setObjectName(QStringLiteral("mineHeader"));
    header->setContentMode(RWImageView::ScaleAspectFill);
    header->setImage(Bundle::image(QStringLiteral("mine.png")));
    setFrame(header, QRectF(0, 64, W, 200));
    auto* name = new QLabel(header);
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    name->setFont(systemFontOfSize(18));
    name->setStyleSheet(QStringLiteral("color: white;"));
    name->setText(UserDefaults::standard().stringForKey(QStringLiteral("displayName")));
    setFrame(name, QRectF(0, 50, W, 30));
    struct Item { int tag; const char* name; char16_t glyph; const char* title; };
    const Item items[] = {{kIdentityItemTag, "identityItem", 0xE6EA, "实名认证"},
                          {kPhoneItemTag, "phoneItem", 0xE641, "手机认证"},
                          {kSettingsItemTag, "settingsItem", 0xE631, "设置"}};
    const double itemW = W / 3;
    for (int i = 0; i < 3; ++i) {
        const Item& it = items[i];
        auto* b = new QPushButton(root);
        b->setObjectName(QString::fromLatin1(it.name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(systemFontOfSize(13));
        b->setText(QString::fromUtf8(it.title));
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; border-right: 1px solid rgb(235,235,235);"
                                        " color: rgb(80,80,80); padding-top: 26px; }"));
        setTag(b, it.tag);
        setFrame(b, QRectF(i * itemW, 264, itemW, 70));
        auto* icon = new QLabel(glyphText(it.glyph), b);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setFont(iconFont(22));
        icon->setAlignment(Qt::AlignCenter);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setStyleSheet(QStringLiteral("color: #f7aaa5;"));
        setFrame(icon, QRectF(0, 8, itemW, 28));
        const int tag = it.tag;
        connect(b, &QPushButton::clicked, this, [this, tag] { headerItemTapped(tag); });
    }
    // The partner restaurants, opened by class name.
    auto* restaurants = new QPushButton(QStringLiteral("餐厅展示"), root);
    restaurants->setObjectName(QStringLiteral("restaurantsEntry"));
    restaurants->setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; color: rgb(80,80,80); }"));
    setFrame(restaurants, QRectF(0, 334, W, 44));
    connect(restaurants, &QPushButton::clicked, this, [this] {
        if (ViewController* screen = ScreenRegistry::create(QStringLiteral("RestaurantViewController")))
            if (NavigationController* nav = navigationController()) nav->pushViewController(screen, false);
    });
    LoadDateShare();
}

void MineViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarControllerBase* tabs = tabBarController()) tabs->setTabBarHidden(false);
}

void MineViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void MineViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = ScreenCodeNone;
}

void MineViewController::passCallView() { LoadDateShare(); }

void MineViewController::LoadDateShare()
{
    QPointer<MineViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/GetMyInfo"),
        {{QStringLiteral("MemberID"), UserDefaults::standard().formattedForKey(QStringLiteral("MemberID"))}}, 1,
        [self](const QVariant& reply) {
            if (!self) return;
            self->m_loaded = true;
            if (!isDictionary(reply)) return;
            const QVariant tel = reply.toMap().value(QStringLiteral("csTelephone"));
            if (!isAbsent(tel)) self->m_tell = describe(tel);
            if (auto* name = self->view()->findChild<QLabel*>(QStringLiteral("nameLabel")))
                name->setText(UserDefaults::standard().stringForKey(QStringLiteral("displayName")));
        },
        [self](const NetworkError&) {
            if (self) self->m_loaded = true;
        });
}

void MineViewController::headerItemTapped(int tag)
{
    NavigationController* nav = navigationController();
    auto push = [nav](const QString& name) {
        if (!nav) return;
        if (ViewController* screen = ScreenRegistry::create(name)) nav->pushViewController(screen, false);
    };
    switch (tag) {
    case kIdentityItemTag: push(QStringLiteral("AuthentiController")); break;
    case kPhoneItemTag: phoneItemGate(this, m_tell); break;
    case kSettingsItemTag: push(QStringLiteral("SetViewController")); break;
    default: break;
    }
}

void MineViewController::activitiControll()
{
    AppState* app = AppState::shared();
    if (!app->activitiChange) return;
    app->activitiChange = false;
}

} // namespace rwa

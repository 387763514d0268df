#include "features/profile/MineViewController.h"

#include "foundation/models/AppState.h"
#include "foundation/models/TabIndex.h"
#include "platform/core/NotificationCenter.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"

#include <QPushButton>

namespace rwa {

MineViewController::MineViewController(QObject* parent) : ViewController(parent)
{
    auto& nc = NotificationCenter::defaultCenter();
    nc.addObserver(this, QStringLiteral("passCallView"), [this](const Notification&) { passCallView(); });
    nc.addObserver(this, QStringLiteral("activitiControll"), [this](const Notification&) { activitiControll(); });
}

MineViewController::~MineViewController() = default;

void MineViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The partner restaurants, opened by class name.
    auto* restaurants = new QPushButton(QStringLiteral("餐厅展示"), view());
    restaurants->setObjectName(QStringLiteral("restaurantsEntry"));
    restaurants->setGeometry(0, 64, 375, 44);
    connect(restaurants, &QPushButton::clicked, this, [this] {
        ViewController* screen = ScreenRegistry::create(QStringLiteral("RestaurantViewController"));
        if (!screen) return;
        if (NavigationController* nav = navigationController()) nav->pushViewController(screen, false);
        else delete screen;
    });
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

void MineViewController::LoadDateShare() {}

void MineViewController::activitiControll()
{
    AppState* app = AppState::shared();
    if (!app->activitiChange) return;
    app->activitiChange = false;
}

} // namespace rwa

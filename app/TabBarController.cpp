#include "app/TabBarController.h"

namespace rwa {

TabBarController::TabBarController(QObject* parent) : TabBarControllerBase(parent) {}

TabBarController::~TabBarController() = default;

void TabBarController::networkDidReceiveMessage111(const QVariantMap&) {}

void TabBarController::networkDidReceiveMessage222(const QVariantMap&) {}

} // namespace rwa

#include "features/account/RegisterViewController.h"

namespace rwa {

RegisterViewController::RegisterViewController(QObject* parent) : ViewController(parent) {}

RegisterViewController::~RegisterViewController() = default;

} // namespace rwa

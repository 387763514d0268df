#include "features/account/ForgetPasswordViewController.h"

namespace rwa {

ForgetPasswordViewController::ForgetPasswordViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("修改密码"));
}

ForgetPasswordViewController::~ForgetPasswordViewController() = default;

} // namespace rwa

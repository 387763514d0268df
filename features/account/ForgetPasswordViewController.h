#pragma once
// The password reset screen "修改密码". Opened with plain construction inside its
// own navigation stack, presented over the login screen.
#include "platform/views/ViewController.h"

namespace rwa {

class ForgetPasswordViewController : public ViewController {
    Q_OBJECT
public:
    explicit ForgetPasswordViewController(QObject* parent = nullptr);
    ~ForgetPasswordViewController() override;
};

} // namespace rwa

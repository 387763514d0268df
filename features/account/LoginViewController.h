#pragma once
// The phone sign-in screen. Opened with plain construction (nothing to set) as the
// window's root or presented over it. While it is on view the app-wide screen code
// says "login screen", so that an expired session does not open a second one.
#include "platform/ViewController.h"

namespace rwa {

class LoginViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kScreenCode = 8;   // AFNetWorkNumber while on view

    explicit LoginViewController(QObject* parent = nullptr);
    ~LoginViewController() override;

    // The page view's name in the usage statistics.
    static QString pageName();

protected:
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};

} // namespace rwa

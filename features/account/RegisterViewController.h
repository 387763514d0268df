#pragma once
// Registration step 1: phone number, SMS code and password. Created by class name
// with plain construction and presented modally by the landing screen and by
// guest browsing.
#include "platform/views/ViewController.h"

namespace rwa {

class RegisterViewController : public ViewController {
    Q_OBJECT
public:
    explicit RegisterViewController(QObject* parent = nullptr);
    ~RegisterViewController() override;
};

} // namespace rwa

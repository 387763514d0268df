#pragma once
// The album screen "相册管理" of the own profile. Its back button pops it and clears
// AppState::toiuxiangBool when it is set.
#include "foundation/ui/OneBaseViewController.h"

namespace rwa {

class ChangeImageController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit ChangeImageController(QObject* parent = nullptr);
    ~ChangeImageController() override;
    void goBackAction() override;

protected:
    void viewDidLoad() override;
};

} // namespace rwa

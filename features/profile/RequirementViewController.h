#pragma once
// The editor of the member's own mate criteria. Opened with plain construction;
// the opener sets `isChange` (opened from another screen to change the
// criteria) and `isDimss`, and pushes it without animation. Going back with
// either set leaves the navigation bar shown.
#include "foundation/ui/OneBaseViewController.h"

namespace rwa {

class RequirementViewController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit RequirementViewController(QObject* parent = nullptr);
    ~RequirementViewController() override;

    bool isChange = false;
    bool isDimss = false;

public slots:
    void goBackAction() override;

protected:
    void viewDidLoad() override;
};

} // namespace rwa

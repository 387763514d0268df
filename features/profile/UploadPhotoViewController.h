#pragma once
// The photo upload screen. Opened by class name with plain construction and
// pushed; when it is left it posts "iSAlertShow" (no object), on which the
// daily proposals run their prompt choice.
#include "foundation/ui/OneBaseViewController.h"

namespace rwa {

class UploadPhotoViewController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit UploadPhotoViewController(QObject* parent = nullptr);
    ~UploadPhotoViewController() override;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
};

} // namespace rwa

#pragma once
// The photo upload screen "上传照片" that the daily proposals push for a member
// without photos: two source buttons (camera, tag 0; library, tag 1) start the
// photo flow; a successful upload closes the screen. When it leaves the view (other
// than for the picker) it posts "iSAlertShow", on which the proposals run their
// next prompt.
#include "foundation/ui/OneBaseViewController.h"

class QPushButton;

namespace rwa {

class pickEditUploadFlow;

class UploadPhotoViewController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit UploadPhotoViewController(QObject* parent = nullptr);
    ~UploadPhotoViewController() override;

    // The source buttons' action: tag 0 the camera, any other tag the library.
    void updatePhoto(QPushButton* sender);
    // Pops the screen.
    void goback(QObject* sender = nullptr);

    bool isCreame() const;
    bool isAlert() const { return m_isAlert; }
    pickEditUploadFlow* flow() const { return m_flow; }

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    pickEditUploadFlow* m_flow = nullptr;
    bool m_isAlert = false;
};

} // namespace rwa

#pragma once
// Another member's profile. Opened with plain construction; the opener sets the
// member's id (`ToMemberID`) and whether the profile is another member's
// (`isOther`) and pushes it. When it leaves the screen it clears
// AppDelegate::notiLookBool (the chat sets it when it opens a profile).
#include "platform/views/ViewController.h"

#include <QString>

namespace rwa {

class LookFilesViewController : public ViewController {
    Q_OBJECT
public:
    explicit LookFilesViewController(QObject* parent = nullptr);
    ~LookFilesViewController() override;

    QString ToMemberID;    // the member shown ("/Member/ViewToMember")
    bool isOther = false;  // the profile is another member's

protected:
    void viewDidDisappear(bool animated) override;
};

} // namespace rwa

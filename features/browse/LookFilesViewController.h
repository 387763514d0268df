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

    qint64 ToMemberID = 0; // the member shown ("/Member/ViewToMember")
    bool isOther = false;  // the profile is another member's
    bool isChang = false;  // opened from a date list (kept, not read)
    bool isDimss = false;  // opened from the expired dates: passed on to the criteria editor
    qint64 index = 0;      // the opener's row (kept, not read)
    QString Page;          // "Consider" or "undefined" (kept, not read)

protected:
    void viewDidDisappear(bool animated) override;
};

} // namespace rwa

#pragma once
// The identity verification screen "实名认证": the member submits the legal name,
// the ID-card number and a photo of the ID card, and sees the review state of
// each. It loads the states when built and again on "usercheck". With the name approved
// and no card photo under review, its bar offers "认证状态": the verification status
// screen, from which the photo verification (the member holding the card, and the upper
// body) is the other way to finish.
#include "foundation/ui/BarItems.h"
#include "foundation/ui/OneBaseViewController.h"
#include "features/common/IdentityForm.h"

#include <QImage>
#include <QPointer>

namespace rwa {

class AuthentiCell;
class GestureRecognizer;

class AuthentiController : public OneBaseViewController {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 7;
    static constexpr qint64 kNoScreenCode = 5;
    static QString successPhotoText() { return QStringLiteral("身份证照片认证成功！"); }

    explicit AuthentiController(QObject* parent = nullptr);
    ~AuthentiController() override;

    AuthentiCell* Authenticationview();

    qint64 IDApproved() const { return m_status.IDApproved; }
    qint64 IDImgApproved() const { return m_status.IDImgApproved; }
    QVariantMap dic() const { return m_status.dic; }
    bool hasChosenPhoto() const { return !m_chosenPhoto.isNull(); }

    // Status load; reload hides the four parts first.
    void loadStatus();
    void reload();
    void setImage();
    void commint();
    void OnTouchViewHideKeyBoard();
    // Shows the parts a status reply calls for.
    void applyStatus(const IdentityStatus& status);
    // The bar's "认证状态" (object name "certificationItem"), on the bar while the photo
    // step is open; it pushes the status screen.
    QPushButton* certificationItem();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void upload();

    QPointer<AuthentiCell> m_cell;
    QPointer<GestureRecognizer> m_photoTap;
    IdentityStatus m_status;
    QImage m_chosenPhoto; // in memory only, gone with the screen
    BarItemHolder<> m_certificationItem;
};

} // namespace rwa

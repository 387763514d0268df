#pragma once
// The photo verification screen "身份认证": the member uploads a photo holding the ID
// card and a photo of the upper body. The pictures stay in memory only (never in the
// photo album) and go with the screen.
//
// Object names: "correctImage" (tag 1), "oppositeImage" (tag 2), "commit".
#include "foundation/ui/OneBaseViewController.h"
#include "foundation/ui/RWImageView.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class IdentityViewController : public OneBaseViewController {
    Q_OBJECT
public:
    static constexpr int kHandHeldTag = 1;
    static constexpr int kUpperBodyTag = 2;

    explicit IdentityViewController(QObject* parent = nullptr);
    ~IdentityViewController() override;

    RWImageView* correctImage()
    {
        view();
        return m_correctImage;
    }
    RWImageView* oppositeImage()
    {
        view();
        return m_oppositeImage;
    }
    QPushButton* commitButton()
    {
        view();
        return m_commit;
    }
    bool hasPhoto(int index) const { return index == 1 ? !m_photo1.isNull() : !m_photo2.isNull(); }

    // Photo choice for the view with `tag`.
    void setImage(int tag);
    void commit();
    // Back and the reply alert: to the identity verification screen below, reloading
    // it; without one, one screen back.
    void goBackAction() override;

protected:
    void viewDidLoad() override;

private:
    // Top of the content, below the bar; the height of all but the two photos.
    static constexpr double kTop = 74;
    static constexpr double kFixedHeight = kTop + 50 + 2 * (26 + 14) + 6 + 40 + 10;
    void upload();
    void relayout();

    QPointer<RWImageView> m_correctImage, m_oppositeImage;
    QPointer<QPushButton> m_commit;
    QPointer<QLabel> m_correctCaption, m_oppositeCaption;
    QImage m_photo1, m_photo2;
    int m_index = 1;
};

} // namespace rwa

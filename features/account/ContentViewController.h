#pragma once
// The registration's avatar step: a photo from the library or the camera, refined in
// the photo editor, uploaded as the main photo; then the sign-in that ends the
// registration. "跳过" signs in without a photo.
#include "platform/kits/PhotoEditKit.h"
#include "features/account/RegistrationStep.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class ContentViewController : public RegistrationStep, public PhotoEditorReceiver {
    Q_OBJECT
public:
    explicit ContentViewController(QObject* parent = nullptr);
    ~ContentViewController() override;

    QPushButton* nextBtn()
    {
        view();
        return m_nextBtn;
    }
    QPushButton* image()
    {
        view();
        return m_image;
    }
    QPushButton* passBtn()
    {
        view();
        return m_pass;
    }
    bool isImage() const { return m_isImage; }
    bool isCreame() const { return m_isCreame; }
    QImage userImage() const { return m_userImage; }

    // A picked picture (from the picker).
    void didFinishPickingImage(const QImage& picture);
    void photoEditorFinished(PhotoEditorViewController* editor, const QByteArray& imageData) override;
    void photoEditorCancelled(PhotoEditorViewController* editor, bool keepOriginal) override;

    void logbuttonclick();
    // Asks for push notifications when none are allowed.
    static void alertShow();

public slots:
    void upImage();
    void next();
    void pass();

protected:
    void viewDidLoad() override;

private:
    void pick(bool camera);
    void closeEditor(PhotoEditorViewController* editor);
    void showUserImage();

    QPointer<QWidget> m_bgview;
    QPointer<QPushButton> m_nextBtn, m_image, m_pass;
    QImage m_userImage;
    bool m_isImage = false;
    bool m_isCreame = false;
};

} // namespace rwa

#pragma once
// The photo flow shared by the upload screen and the photo album: the member takes a
// picture or picks one from the library, it is cut to a centred square, refined in
// the photo-editing kit and uploaded to the own album under a progress HUD.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

#include "foundation/ui/HUDView.h"
#include "platform/kits/PhotoEditKit.h"

namespace rwa {

class HUDView;
class ViewController;

class pickEditUploadFlow : public QObject, public PhotoEditorReceiver {
    Q_OBJECT
public:
    // `screen` is the screen that runs the flow (its stack gets the editor).
    explicit pickEditUploadFlow(ViewController* screen);
    ~pickEditUploadFlow() override;

    // Called right before the picker opens and once the pick has been handled.
    std::function<void(bool open)> pickerOpenChanged;
    // Called after an upload the service accepted ("Status" true).
    std::function<void()> uploadSucceeded;

    // Opens the picker: the camera (the library when there is no camera) or the library.
    void choose(bool camera);
    // The picker's answer: a picked picture.
    void didFinishPickingImage(const QImage& picture);
    void updateImageToServer(const QImage& picture);
    void hudTipWillShow(bool show);
    // The upload's progress (bytes sent of all); applied to the HUD.
    void uploadProgress(qint64 completed, qint64 total);

    // The HUD label for a fraction: "%2.f%%" of the fraction times 100.
    static QString progressLabel(qreal fraction);
    // The largest centred square of a picture.
    static QImage squareCrop(const QImage& picture);

    bool isCreame() const { return m_isCreame; }
    QImage image() const { return m_image; }
    HUDView* HUD() const { return m_hud; }

    void photoEditorFinished(PhotoEditorViewController* editor, const QByteArray& imageData) override;
    void photoEditorCancelled(PhotoEditorViewController* editor, bool keepOriginal) override;

private:
    void closeEditor(PhotoEditorViewController* editor);

    QPointer<ViewController> m_screen;
    QImage m_image;
    bool m_isCreame = false;
    QPointer<HUDView> m_hud;
};

} // namespace rwa

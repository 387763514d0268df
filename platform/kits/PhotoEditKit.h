#pragma once
// The photo-editing kit: an editor screen created for a copy of a picture, with the
// calling screen as the receiver of its two reports: finished (the edited picture as
// image data) and cancelled (with a flag set when the member chose to keep the
// picture unedited). Creation can fail; then there is no editor to show.
//
// Local form: the editor shows the picture with "取消", "使用原图", "旋转", "裁剪"
// (a centred square crop) and "完成".
// Tests drive it through its buttons or finish() / cancel(), and install a
// PhotoEditKitDriver (PhotoEditKitDriver.h) to make creation fail.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>

#include "platform/views/ViewController.h"

class QLabel;

namespace rwa {

class PhotoEditorViewController;

// The editor's receiver (the screen that created it).
class PhotoEditorReceiver {
public:
    virtual ~PhotoEditorReceiver() = default;
    virtual void photoEditorFinished(PhotoEditorViewController* editor, const QByteArray& imageData) = 0;
    virtual void photoEditorCancelled(PhotoEditorViewController* editor, bool keepOriginal) = 0;
};

class PhotoEditorViewController : public ViewController {
    Q_OBJECT
public:
    PhotoEditorViewController(const QImage& image, PhotoEditorReceiver* receiver, QObject* receiverLifetime);

    QImage originalImage() const { return m_original; }
    QImage editedImage() const { return m_edited; }
    PhotoEditorReceiver* receiver() const;

    // Edits of the local editor.
    void rotateRight();
    // "裁剪": the largest centred square of the picture.
    void cropSquare();
    // The reports: "完成" (JPEG data of the edited picture) and "取消" / "使用原图".
    void finish();
    void cancel(bool keepOriginal);

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showImage();
    QImage m_original, m_edited;
    PhotoEditorReceiver* m_receiver = nullptr;
    QPointer<QObject> m_receiverLife;
    bool m_hasLife = false;
    QPointer<QLabel> m_imageLabel;
};

class PhotoEditKit : public QObject {
    Q_OBJECT
public:
    // The installed implementation; the local form when none is installed.
    static PhotoEditKit& shared();
    // Installs an implementation (not owned); nullptr restores the local form.
    static void install(PhotoEditKit* impl);

    virtual void start() = 0;
    virtual bool isStarted() const = 0;

    // A new editor for a copy of `image`, reporting to `receiver` (dropped when
    // `receiverLifetime` goes; a QObject receiver is its own lifetime when none is
    // given). Null when the editor cannot be created (a null picture). The caller
    // shows (pushes) the editor and owns it.
    virtual PhotoEditorViewController* createEditor(const QImage& image, PhotoEditorReceiver* receiver,
                                                    QObject* receiverLifetime = nullptr) = 0;

protected:
    PhotoEditKit() = default;
};

// The local form: the local editor above.
class LocalPhotoEditKit : public PhotoEditKit {
    Q_OBJECT
public:
    LocalPhotoEditKit() = default;
    // The local form the app runs when no other implementation is installed.
    static LocalPhotoEditKit& instance();

    void start() override { m_started = true; }
    bool isStarted() const override { return m_started; }
    PhotoEditorViewController* createEditor(const QImage& image, PhotoEditorReceiver* receiver,
                                            QObject* receiverLifetime = nullptr) override;

protected:
    bool m_started = false;
};

} // namespace rwa

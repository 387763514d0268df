/*
 * Takes a member's photo from the picker through the square crop and the editor to the server.
 * choose opens the picker, didFinishPickingImage keeps the cropped picture in m_image and opens
 * the editor, and the editor's finished or cancelled call decides what updateImageToServer sends.
 * The flow belongs to the screen it was made for, and its callbacks check that it still exists.
 * One progress HUD is kept in m_hud and used again for later uploads.
 */
#include "features/profile/PickEditUploadFlow.h"

#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/PhotoEditorShowing.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/ImagePickerKit.h"
#include "platform/kits/PhotoAlbumKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QBuffer>
#include <algorithm>

namespace rwa {

pickEditUploadFlow::pickEditUploadFlow(ViewController* screen) : QObject(screen), m_screen(screen)
{}

pickEditUploadFlow::~pickEditUploadFlow()
{
    // The HUD is a child of the window, not of this object, so it would otherwise stay behind when
    // the flow is deleted.
    if (m_hud) m_hud->deleteLater();
}

QString pickEditUploadFlow::progressLabel(qreal fraction)
{
    // Rounds to whole percent and pads to two places: 0.456 gives "46%", 0.05 gives " 5%" with a
    // leading space.
    return QString::asprintf("%2.f%%", fraction * 100.0);
}

QImage pickEditUploadFlow::squareCrop(const QImage& picture)
{
    return LocalImagePickerKit::middleSquare(picture);
}

void pickEditUploadFlow::choose(bool camera)
{
    if (!m_screen) return;
    ImagePickerKit& picker = ImagePickerKit::shared();
    // A request for the camera falls back to the photo library when the device offers no camera.
    const bool useCamera = camera && picker.isSourceAvailable(ImagePickerKit::Source::Camera);
    m_isCreame = camera;
    // Sent before pick, so that a listener hears true before false even if the picker answers at
    // once or does not start.
    if (pickerOpenChanged) pickerOpenChanged(true);
    QPointer<pickEditUploadFlow> self(this);
    const bool begun = picker.pick(
        useCamera ? ImagePickerKit::Source::Camera : ImagePickerKit::Source::PhotoLibrary, m_screen->view(), this,
        [self](const ImagePickerKit::Result& r) {
            if (!self) return;
            // The picture is handled before the closing notice, so the listener hears false after
            // the editor has been requested. A cancelled pick or a null image sends just the
            // notice.
            if (!r.cancelled && !r.image.isNull()) self->didFinishPickingImage(r.image);
            if (self->pickerOpenChanged) self->pickerOpenChanged(false);
        },
        ImagePickerKit::Editing::SquareCrop);
    if (!begun && pickerOpenChanged) pickerOpenChanged(false);
}

void pickEditUploadFlow::didFinishPickingImage(const QImage& picture)
{
    m_image = squareCrop(picture);
    if (m_isCreame) PhotoAlbumKit::shared().saveImage(m_image);
    if (!m_screen) return;
    // The editor gets a deep copy, so its changes cannot reach m_image, which is uploaded as it is
    // when the member cancels but keeps the original.
    PhotoEditorViewController* editor = PhotoEditKit::shared().createEditor(m_image.copy(), this, this);
    showPhotoEditor(m_screen.data(), editor);
}

void pickEditUploadFlow::closeEditor(PhotoEditorViewController* editor)
{
    if (!m_screen) return;
    if (NavigationController* nav = m_screen->navigationController()) {
        // Popped only while the editor is on top, so another screen is not removed by mistake. The
        // navigation bar is shown again in either case.
        if (nav->topViewController() == editor) nav->popViewControllerAnimated(false);
        nav->setNavigationBarHidden(false);
    } else if (editor && editor->presentingViewController()) {
        editor->presentingViewController()->dismissViewControllerAnimated(false);
    }
}

// The editor closes even when the data cannot be decoded; saving and uploading are then left out.
void pickEditUploadFlow::photoEditorFinished(PhotoEditorViewController* editor, const QByteArray& imageData)
{
    const QImage edited = QImage::fromData(imageData);
    if (!edited.isNull()) PhotoAlbumKit::shared().saveImage(edited);
    closeEditor(editor);
    // Data that is no picture is not sent.
    if (!edited.isNull()) updateImageToServer(edited);
}

void pickEditUploadFlow::photoEditorCancelled(PhotoEditorViewController* editor, bool keepOriginal)
{
    if (keepOriginal && !m_image.isNull()) updateImageToServer(m_image);
    closeEditor(editor);
}

void pickEditUploadFlow::updateImageToServer(const QImage& picture)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps JPEG loss lowest. The encoded bytes land in jpeg through the buffer, which
    // must be open for writing first.
    picture.save(&buffer, "JPEG", 100);
    const QVariantMap params{{QStringLiteral("memberId"), memberIdText()},
                             {QStringLiteral("dataType"), QStringLiteral("common")}};
    // Shown before the request starts, since uploadProgress ignores reports while there is no HUD.
    hudTipWillShow(true);
    QPointer<pickEditUploadFlow> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/UploadMemberPhoto"), params, {{QStringLiteral("myPhoto"), jpeg}}, 0,
        [self](const QVariant& reply) {
            if (!self) return;
            const QVariantMap object = reply.toMap();
            // Success needs a dictionary with a true Status. Otherwise the server's Message is
            // shown, or "上传失败" when it is missing, null or empty.
            const bool ok = isDictionary(reply) && readBool(object.value(QStringLiteral("Status")));
            if (ok) {
                if (self->uploadSucceeded) self->uploadSucceeded();
            } else {
                const QVariant text = object.value(QStringLiteral("Message"));
                QString message = isDictionary(reply) && text.isValid() && !text.isNull() ? describe(text) : QString();
                if (message.isEmpty()) message = QStringLiteral("上传失败");
                Alert::showMessage(message, Application::mainScreenSize().height() - 100);
            }
            // Tested again because the uploadSucceeded handler may have closed the screen and
            // deleted this flow with it.
            if (self) self->hudTipWillShow(false);
        },
        [self](qint64 completed, qint64 total) {
            if (self) self->uploadProgress(completed, total);
        },
        [self](const NetworkError&) {
            if (self) self->hudTipWillShow(false);
        });
}

void pickEditUploadFlow::uploadProgress(qint64 completed, qint64 total)
{
    // A total of zero or less gives no fraction and would break the division. Otherwise 512 of
    // 2048 bytes gives 0.25 and "25%".
    if (!m_hud || total <= 0) return;
    // The API client reports progress on the main thread.
    const qreal fraction = std::clamp(qreal(completed) / qreal(total), 0.0, 1.0);
    m_hud->setProgress(fraction);
    m_hud->setText(progressLabel(fraction));
}

void pickEditUploadFlow::hudTipWillShow(bool show)
{
    if (!show) {
        if (m_hud) m_hud->hideAnimated(true);
        return;
    }
    if (m_screen && m_screen->isViewLoaded())
        if (QWidget* focus = m_screen->view()->focusWidget()) focus->clearFocus();
    QWidget* host = Application::shared().keyWindow();
    // The kept HUD still holds the last upload's progress, so it is reset to 0 before showing, and
    // it moves along if the key window has changed.
    if (m_hud) {
        m_hud->setProgress(0.0);
        m_hud->setText(QStringLiteral("0%"));
        if (host && m_hud->parentWidget() != host) m_hud->setParent(host);
        m_hud->showAnimated(true);
        return;
    }
    // Without a key window no HUD is made, yet the upload goes on.
    if (!host) return;
    auto* hud = new HUDView(host);
    hud->setMode(HUDView::Mode::DeterminateHorizontalBar);
    hud->setProgress(0.0);
    hud->setText(QStringLiteral("0%"));
    // Kept (hidden) after hiding, for the next upload.
    hud->setRemoveFromSuperViewOnHide(false);
    hud->showAnimated(true);
    m_hud = hud;
}

} // namespace rwa

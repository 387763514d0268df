/*
 * Takes a member's picture from choice through editing to upload, then signs the member in.
 * upImage leads to pick, didFinishPickingImage and the photo editor, whose two callbacks store the
 * result and set m_isImage, the flag next() requires before it uploads. A successful upload and a
 * skip both end in logbuttonclick, which starts the session or puts the login screen in place. The
 * next button is off from the start of the upload until a failure or the sign-in reply turns it
 * on. Callbacks hold guarded pointers because the screen may be gone when they run.
 */
#include "features/account/ContentViewController.h"

#include "features/account/RegistrationKit.h"
#include "features/common/LoginSession.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/CKRequestType.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/AlertDelegate.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/PhotoEditorShowing.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/ImagePickerKit.h"
#include "platform/kits/NotificationPermissionKit.h"
#include "platform/kits/PhotoAlbumKit.h"
#include "platform/kits/UsageStats.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/Animation.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ScreenRegistry.h"
#include "platform/views/Window.h"

#include <QBuffer>
#include <QIcon>

namespace rwa {

namespace {
// The push-permission alert's "进入" opens the settings.
class SettingsOpener : public QObject, public AlertDelegate {
public:
    using QObject::QObject;
    void alertViewClickedButtonAtIndex(Alert*, qint64 index) override
    {
        // The first callback has no work to do; opening the settings is handed over as the second
        // one. Any index other than 1 does nothing.
        if (index == 1) Scheduler::shared().global([] {}, [] { NotificationPermissionKit::shared().openSettings(); });
    }
};
} // namespace

ContentViewController::ContentViewController(QObject* parent) : RegistrationStep(QString(), parent)
{
    setTitle(QStringLiteral("上传头像"));
}

ContentViewController::~ContentViewController() = default;

void ContentViewController::viewDidLoad()
{
    RegistrationStep::viewDidLoad();
    QWidget* root = buildPinkPage(QString());
    const double W = screenWidth(), H = screenHeight();
    m_bgview = reg::panel(root, QStringLiteral("bgview"), QRectF(20, 91, W - 40, 440));
    const double pw = W - 40;
    reg::registrationStepDots(root, m_bgview, 8, 8, 25.5, 35, 10);
    reg::label(m_bgview, QStringLiteral("tipLabel"), QStringLiteral("上传一张清晰的头像"), QRectF(20, 60, pw - 40, 30), 16,
               Qt::black, Qt::AlignCenter);
    // The placeholder is a character of the icon font, so it is the button's text and not an icon;
    // showUserImage has to clear it.
    m_image = new QPushButton(glyphText(0xE6EB), m_bgview);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setFont(iconFont(120));
    m_image->setFocusPolicy(Qt::NoFocus);
    m_image->setStyleSheet(
        QStringLiteral("QPushButton { color: #bfbfbf; border: 1px solid rgb(226, 226, 226); background: white; }"));
    // Centres the 180 point square: on a screen 375 wide the panel is 335, so x is 167.5 - 90 =
    // 77.5.
    setFrame(m_image, QRectF(pw / 2 - 90, 100, 180, 180));
    connect(m_image.data(), &QPushButton::clicked, this, &ContentViewController::upImage);
    m_nextBtn = reg::actionButton(m_bgview, QStringLiteral("nextBtn"), QStringLiteral("上传头像"), QRectF(20, 310, pw - 40, 44));
    connect(m_nextBtn.data(), &QPushButton::clicked, this, &ContentViewController::next);
    m_pass = new QPushButton(QStringLiteral("跳过"), m_bgview);
    m_pass->setObjectName(QStringLiteral("passBtn"));
    m_pass->setFocusPolicy(Qt::NoFocus);
    m_pass->setStyleSheet(QStringLiteral("QPushButton { color: #999999; border: none; background: transparent; }"));
    setFrame(m_pass, QRectF(20, 370, pw - 40, 36));
    connect(m_pass.data(), &QPushButton::clicked, this, &ContentViewController::pass);
    Q_UNUSED(H);
}

void ContentViewController::upImage()
{
    // The sheet's callback can run after this screen is destroyed; the guarded pointer then reads
    // null and the choice is dropped.
    QPointer<ContentViewController> self(this);
    auto* sheet = new ActionSheet(QStringLiteral("请选择文件"), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("照片图库"), QStringLiteral("拍照上传")}, [self](ActionSheet& s, int index) {
                                      if (!self) return;
                                      // The choice is matched by title, so the order of the
                                      // buttons does not matter, but these texts must stay equal
                                      // to the ones given to the sheet. Cancel matches neither and
                                      // nothing happens.
                                      const QString title = s.buttonTitleAtIndex(index);
                                      if (title == QStringLiteral("照片图库")) self->pick(false);
                                      else if (title == QStringLiteral("拍照上传")) self->pick(true);
                                  });
    sheet->setObjectName(QStringLiteral("photoSourceSheet"));
    sheet->showInView(view());
}

void ContentViewController::pick(bool camera)
{
    ImagePickerKit& picker = ImagePickerKit::shared();
    // Without an available camera the request falls back to the photo library.
    const bool useCamera = camera && picker.isSourceAvailable(ImagePickerKit::Source::Camera);
    // Set before the picker opens, because didFinishPickingImage reads it to decide whether the
    // picture goes into the album.
    m_isCreame = camera;
    QPointer<ContentViewController> self(this);
    picker.pick(
        useCamera ? ImagePickerKit::Source::Camera : ImagePickerKit::Source::PhotoLibrary, view(), this,
        [self](const ImagePickerKit::Result& r) {
            // A cancelled pick or a null image changes nothing, so a picture chosen earlier stays
            // in use.
            if (self && !r.cancelled && !r.image.isNull()) self->didFinishPickingImage(r.image);
        },
        ImagePickerKit::Editing::SquareCrop);
}

void ContentViewController::didFinishPickingImage(const QImage& picture)
{
    // Kept before the editor opens, so that photoEditorCancelled can use the unedited picture.
    // m_isImage is left alone here; the editor's callbacks set it.
    m_userImage = picture;
    if (m_isCreame) PhotoAlbumKit::shared().saveImage(picture);
    // copy() gives the editor its own pixels, separate from the picture held in m_userImage.
    showPhotoEditor(this, PhotoEditKit::shared().createEditor(picture.copy(), this, this));
}

void ContentViewController::closeEditor(PhotoEditorViewController* editor)
{
    // Inside a stack the editor is popped only while it is on top, so another screen is not
    // removed by mistake, and the navigation bar is shown again either way. Without a stack, the
    // controller that presented the editor dismisses it.
    if (NavigationController* nav = navigationController()) {
        if (nav->topViewController() == editor) nav->popViewControllerAnimated(false);
        nav->setNavigationBarHidden(false);
    } else if (editor && editor->presentingViewController()) {
        editor->presentingViewController()->dismissViewControllerAnimated(false);
    }
}

void ContentViewController::showUserImage()
{
    const QSize side = m_image->size();
    // A push button draws its text beside its icon, so the placeholder character has to go first.
    m_image->setText(QString());
    // The scaled picture covers the whole button and may exceed it on one side: 1200 x 900 becomes
    // 240 x 180 for a 180 x 180 button, while a square picture fits exactly.
    m_image->setIcon(
        QIcon(QPixmap::fromImage(m_userImage.scaled(side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation))));
    // Without this the icon would be drawn at the style's small default size.
    m_image->setIconSize(side);
}

void ContentViewController::photoEditorFinished(PhotoEditorViewController* editor, const QByteArray& imageData)
{
    // Bytes that cannot be decoded give a null image. The picture and m_isImage then stay as they
    // were, but the editor still closes.
    const QImage edited = QImage::fromData(imageData);
    if (!edited.isNull()) {
        m_userImage = edited;
        PhotoAlbumKit::shared().saveImage(edited);
        m_isImage = true;
        showUserImage();
    }
    closeEditor(editor);
}

void ContentViewController::photoEditorCancelled(PhotoEditorViewController* editor, bool keepOriginal)
{
    // Keeping the original makes the picture stored by didFinishPickingImage count as chosen, just
    // as a finished edit does.
    if (keepOriginal && !m_userImage.isNull()) {
        m_isImage = true;
        showUserImage();
    }
    closeEditor(editor);
}

void ContentViewController::pass()
{
    // Joins the path that next() reaches after a successful upload, without looking at m_isImage.
    logbuttonclick();
}

void ContentViewController::next()
{
    if (!m_isImage) return reg::toast(QStringLiteral("请选择头像"), 1.25);
    // The upload's own HUD is the one hidden (the client may lay an error HUD over it).
    QPointer<HUDView> hud = HUDHelper::showMessage(QStringLiteral("照片上传中..."));
    // Blocks a second upload while this one runs. The failure paths below turn the button on
    // again; after a success that is left to logbuttonclick.
    m_nextBtn->setEnabled(false);
    // The picture is encoded in memory: the buffer writes straight into jpeg, which holds the
    // complete file once save returns. Quality 100 is the highest setting.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    m_userImage.save(&buffer, "JPEG", 100);
    const QVariantMap params{{QStringLiteral("memberId"), memberIdText()}, {QStringLiteral("dataType"), QStringLiteral("main")}};
    QPointer<ContentViewController> self(this);
    // The API client's upload (session headers and cookie go along), to the primary base.
    CKHttpCommunicate::createPrimaryBaseUpload(
        QStringLiteral("/Personal/UploadMemberPhoto"), params, {{QStringLiteral("myPhoto"), jpeg}},
        [self, hud](const QVariant& reply) {
            // Done before the check of self, so the HUD is hidden even if the screen has gone.
            if (hud) hud->hideAnimated(true);
            if (!self) return;
            const QVariantMap object = reply.toMap();
            if (isDictionary(reply) && readBool(object.value(QStringLiteral("Status")))) {
                self->logbuttonclick();
                return;
            }
            // Reached by a refusal and by a reply that is not a dictionary; the member can try
            // again, and a message is shown if there is one.
            self->m_nextBtn->setEnabled(true);
            const QString message = describe(object.value(QStringLiteral("Message")));
            if (!message.isEmpty()) reg::toastFor(message, 1.21, std::chrono::seconds(3));
        },
        [self, hud](const NetworkError&) {
            if (hud) hud->hideAnimated(true);
            if (self) self->m_nextBtn->setEnabled(true);
        },
        QStringLiteral("2.jpg"));
}

void ContentViewController::logbuttonclick()
{
    QVariantMap params = signInDeviceFields(false);
    params.insert(QStringLiteral("MemberID"), memberIdText());
    // Used just to reach the button. The session or the login screen is set up from the reply even
    // if this screen no longer exists.
    QPointer<ContentViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Member/CheckLogin"), params, CKRequestTypePOST,
        [self](const QVariant& reply) {
            // A reply it cannot read signs nobody in: as on a failure, the next button is usable again.
            if (!isDictionary(reply)) {
                if (self) self->m_nextBtn->setEnabled(true);
                return;
            }
            const QVariantMap object = reply.toMap();
            // Only "Status" 2 is a sign-in; anything else goes to the login screen.
            if (readInteger(object.value(QStringLiteral("Status"))) == 2) {
                // Taken as a guarded pointer and tested again after setupLoginSession, so this
                // screen need not survive that call.
                QPointer<QPushButton> button = self ? self->m_nextBtn : nullptr;
                setupLoginSession(object);
                AppState::shared()->changebtn = false;
                if (button) button->setEnabled(true);
                const qint64 code = readInteger(object.value(QStringLiteral("AppVersionCode")));
                const qint64 major = readInteger(ServiceConfig::shortVersion());
                // Skips the push question when the reply's version is at least 1 and below the
                // app's own: with major 3, a code of 2 returns here, while 0, 3 and 4 go on.
                if (code >= 1 && code < major) return;
                if (readInteger(object.value(QStringLiteral("validateSatus"))) == 1) alertShow();
                return;
            }
            // Taken before the root controller is replaced, since this screen may not outlive
            // that.
            QPointer<QPushButton> button = self ? self->m_nextBtn : nullptr;
            if (Window* window = AppState::shared()->window())
                if (ViewController* login = ScreenRegistry::create(QStringLiteral("LoginViewController")))
                    window->setRootViewController(login);
            // The timer holds the button alone; if it is gone after 1.5 seconds, nothing is done.
            Scheduler::shared().after(1500, [button] {
                if (!button) return;
                button->setText(QStringLiteral("上传完成"));
                button->setEnabled(true);
            });
        },
        // The photo is in; the member can sign in again from the next button.
        [self](const NetworkError&) {
            if (self) self->m_nextBtn->setEnabled(true);
        });
}

void ContentViewController::alertShow()
{
    if (NotificationPermissionKit::shared().isAllowed()) return;
    // alertShow is static and has no screen to act as delegate. The alert keeps a pointer to the
    // opener after this function returns, so the opener must live on, and one instance serves all
    // calls.
    static SettingsOpener opener;
    auto* alert =
        new Alert(QStringLiteral("“珂维约会”给您发送推送通知"),
                  QStringLiteral("“珂维约会”请求在“通知中心显示”，是否允许【您也可以在“设置”>“通知中心”更改权限配置】。"),
                  &opener, QStringLiteral("取消"), {QStringLiteral("进入")});
    alert->setObjectName(QStringLiteral("pushPermissionAlert"));
    alert->show();
}

} // namespace rwa

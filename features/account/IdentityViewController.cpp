/*
 * Collects two identity photos, sends them in one request and leaves the screen once the service
 * accepts them. A tap on a photo slot runs setImage, which stores the chosen picture in m_photo1
 * or m_photo2, gives the view a matching height and calls relayout to move whatever lies below.
 * commit lets upload run only when both pictures exist. A refusal or failure keeps them for
 * another try, while acceptance leads through an alert to goBackAction.
 */
#include "features/account/IdentityViewController.h"

#include "features/account/AuthentiController.h"
#include "features/common/IdentityForm.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/HUDView.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Animation.h"
#include "platform/views/Gestures.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

#include <QJsonDocument>
#include <QLabel>
#include <algorithm>
#include <utility>

namespace rwa {

namespace {

// Scales 235 on a screen 414 wide. The sum is done in whole numbers, so a width of 375 gives 212,
// not 212.9.
double photoWidth()
{
    return Application::mainScreenSize().width() * 235 / 414;
}
// The height of an empty slot, about 150 for a width of 235. relayout also uses it as the lowest
// value its height limit can take.
double photoHeight()
{
    return photoWidth() * 67 / 105;
}

// The alert has a single button, and its cancel block is what runs done. Without a done the alert
// just closes. The void result lets callers write "return notice(...)" to stop there.
void notice(const QString& message, std::function<void()> done = {})
{
    auto* alert = new Alert(QStringLiteral("温馨提示"), message, nullptr, QStringLiteral("确定"), {});
    alert->setObjectName(QStringLiteral("identityNotice"));
    if (done) alert->setCancelBlock([done](Alert*) { done(); });
    alert->show();
}

// A reply that says nothing a member can read: no JSON object and no plain text (an
// empty body, a web page such as a proxy's error page, or bytes that are no text).
bool unreadable(const QVariant& reply)
{
    if (isDictionary(reply)) return false;
    if (reply.typeId() != QMetaType::QString) return true;
    const QString text = reply.toString().trimmed();
    // The text was trimmed first, so blank lines ahead of a page's opening "<" do not hide it, and
    // a body of spaces counts as empty.
    return text.isEmpty() || text.startsWith(QLatin1Char('<'));
}

// What the alert shows of the upload's reply: a text as it is, else its "Message".
QString replyText(const QVariant& reply)
{
    if (reply.typeId() == QMetaType::QString) return reply.toString();
    if (isDictionary(reply)) {
        const QVariant m = reply.toMap().value(QStringLiteral("Message"));
        if (!isAbsent(m)) return describe(m);
    }
    // Reached by an object whose "Message" is absent, since upload has already turned away replies
    // that are neither an object nor readable text.
    return QStringLiteral("提交完成");
}

} // namespace

IdentityViewController::IdentityViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("身份认证"));
    setPageViewName(QStringLiteral("身份认证"));
}

IdentityViewController::~IdentityViewController() = default;

void IdentityViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    QWidget* root = view();
    const double W = Application::mainScreenSize().width();
    const double pw = photoWidth();
    const double ph = photoHeight();
    auto* head = new QLabel(root);
    head->setObjectName(QStringLiteral("headText"));
    head->setTextFormat(Qt::PlainText);
    head->setWordWrap(true);
    head->setFont(systemFontOfSize(14));
    head->setText(QStringLiteral("请上传手持身份证照片和上半身照片，照片仅用于身份审核。"));
    setFrame(head, QRectF(20, kTop, W - 40, 40));
    // Pairs each photo's constants with the addresses of the members it fills, so one loop can
    // build both slots and still store the widgets in their own fields.
    struct Slot {
        QPointer<RWImageView>* view;
        QPointer<QLabel>* caption;
        int tag;
        const char* name;
        const char* text;
    };
    const Slot photoSlots[] = {{&m_correctImage, &m_correctCaption, kHandHeldTag, "correctImage", "手持身份证照片"},
                               {&m_oppositeImage, &m_oppositeCaption, kUpperBodyTag, "oppositeImage", "上半身照片"}};
    for (const Slot& s : photoSlots) {
        auto* caption = new QLabel(QString::fromUtf8(s.text), root);
        caption->setFont(systemFontOfSize(15));
        *s.caption = caption;
        auto* iv = new RWImageView(root);
        iv->setObjectName(QString::fromLatin1(s.name));
        iv->setContentMode(RWImageView::ScaleAspectFill);
        setTag(iv, s.tag);
        // The top of 0 is provisional, as relayout sets the real one. The height matters: relayout
        // reads it back as the height the photo asks for.
        setFrame(iv, QRectF((W - pw) / 2, 0, pw, ph));
        // The placeholder is only shown in the view; the stored photo stays null, so commit still
        // reports it as missing.
        IdentityForm::showPlaceholder(iv);
        auto* tap = new TapGestureRecognizer(iv);
        // The tap outlives the loop and the local array, so the action keeps its own copy of the
        // tag instead of a reference to the slot.
        const int tag = s.tag;
        tap->setAction([this, tag](GestureRecognizer&) { setImage(tag); });
        *s.view = iv;
    }
    m_commit = new QPushButton(QStringLiteral("提交"), root);
    m_commit->setObjectName(QStringLiteral("commit"));
    m_commit->setFocusPolicy(Qt::NoFocus);
    m_commit->setFont(systemFontOfSize(17));
    m_commit->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #f7aaa5; color: white; border: none; border-radius: 3px; }"));
    relayout();
    connect(m_commit, &QPushButton::clicked, this, &IdentityViewController::commit);
}

// The captions, photos and the submit button one below the other; each photo as high
// as its picture asks, within the room the screen has for both.
void IdentityViewController::relayout()
{
    const double W = Application::mainScreenSize().width();
    const double pw = photoWidth();
    const double room = (Application::mainScreenSize().height() - kFixedHeight) / 2;
    // The head text ends at kTop + 40, which leaves a gap of 10 above the first caption.
    double y = kTop + 50;
    for (auto [caption, iv] : {std::pair{m_correctCaption.data(), m_correctImage.data()},
                               std::pair{m_oppositeCaption.data(), m_oppositeImage.data()}}) {
        if (!caption || !iv) continue;
        setFrame(caption, QRectF((W - pw) / 2, y, pw, 22));
        y += 26;
        // The limit is the photo's share of the screen, but never below the empty slot's height.
        // With a slot height of 150 and room for 200, a photo asking for 313 gets 200 and one
        // asking for 132 keeps it; with room for 120 the limit is 150.
        const double h = std::min(frameOf(iv).height(), std::max(room, photoHeight()));
        setFrame(iv, QRectF((W - pw) / 2, y, pw, h));
        y += h + 14;
    }
    if (m_commit) setFrame(m_commit, QRectF((W - pw) / 2, y + 6, pw, 40));
}

void IdentityViewController::setImage(int tag)
{
    // Remembers the slot for the callback, which reads m_index and not the tag when the picture
    // arrives.
    m_index = tag == kHandHeldTag ? 1 : 2;
    QPointer<IdentityViewController> self(this);
    IdentityForm::choosePhoto(view(), this, {},
                              [self](const QImage& image) {
                                  if (!self) return;
                                  RWImageView* iv = self->m_index == 1 ? self->m_correctImage : self->m_oppositeImage;
                                  (self->m_index == 1 ? self->m_photo1 : self->m_photo2) = image;
                                  // The view gets a pixmap to show, while the image stored above
                                  // is the one commit checks and upload encodes.
                                  iv->setImage(QPixmap::fromImage(image));
                                  const QRectF f = frameOf(iv);
                                  // Guards the division. A picture of 3000 by 4000 in a frame 235
                                  // wide asks for a height of about 313, which relayout may then
                                  // cut to its limit.
                                  if (image.width() > 0)
                                      setFrame(iv, QRectF(f.x(), f.y(), f.width(), image.height() * f.width() / image.width()));
                                  // The height has changed, so the slot below and the submit
                                  // button have to move.
                                  self->relayout();
                              },
                              {});
}

void IdentityViewController::commit()
{
    // The checks stop at the first missing photo, so one tap never raises two alerts.
    if (m_photo1.isNull()) return notice(QStringLiteral("请上传手持身份证照片！"));
    if (m_photo2.isNull()) return notice(QStringLiteral("请上传上半身照片！"));
    upload();
}

void IdentityViewController::upload()
{
    QPointer<HUDView> hud = HUDHelper::showMessage(QStringLiteral("上传中..."));
    // Blocks a second submit while this one runs, without the look of a disabled button. Both
    // reply handlers have to lift it again, or the button would stay dead.
    m_commit->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    const QVariantMap user = UserDefaults::standard().objectForKey(QStringLiteral("user")).toMap();
    QVariantMap params{{QStringLiteral("memberId"), memberIdText()},
                       {QStringLiteral("idno"), describe(user.value(QStringLiteral("IDNo")))}};
    // The names fix the roles: "myPhoto" is the hand-held picture and "myPhoto2" the upper body
    // one.
    QMap<QString, QByteArray> files{{QStringLiteral("myPhoto"), IdentityForm::jpegOf(m_photo1)},
                                    {QStringLiteral("myPhoto2"), IdentityForm::jpegOf(m_photo2)}};
    QPointer<IdentityViewController> self(this);
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Personal/UploadIdCardPhoto"), params, files, 0,
        [self, hud](const QVariant& reply) {
            // The progress display goes before the check on the screen, so it disappears even when
            // the screen is already gone.
            if (hud) hud->hideAnimated(true);
            if (!self) return;
            self->m_commit->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            // Nothing readable came back: as on a failure, the pictures stay for another try.
            if (unreadable(reply)) return notice(QStringLiteral("提交失败！"));
            // "Status" false is a refusal: the screen and both pictures stay for another try.
            const bool refused = isDictionary(reply) && reply.toMap().contains(QStringLiteral("Status"))
                                 && !readBool(reply.toMap().value(QStringLiteral("Status")));
            // Only an object with a "Status" that reads false gets here; a plain text or an object
            // without "Status" counts as accepted.
            if (refused) return notice(replyText(reply));
            // The screen is left only when the member closes the alert. It may be destroyed while
            // the alert is open, hence the second check inside.
            notice(replyText(reply), [self] {
                if (self) self->goBackAction();
            });
        },
        {},
        [self, hud](const NetworkError&) {
            if (hud) hud->hideAnimated(true);
            if (!self) return;
            self->m_commit->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            notice(QStringLiteral("提交失败！"));
        });
}

void IdentityViewController::goBackAction()
{
    NavigationController* nav = navigationController();
    if (!nav) return;
    // Looks for the AuthentiController in the stack and returns to it directly, dropping the
    // screens in between. The return matters, because the pop changes the stack being walked.
    for (ViewController* vc : nav->viewControllers()) {
        if (qobject_cast<AuthentiController*>(vc)) {
            nav->popToViewController(vc, true);
            NotificationCenter::defaultCenter().post(notify::kIdentityCheckChanged);
            return;
        }
    }
    // No such screen in the stack: only this one is popped, without animation, and no notification
    // is posted.
    nav->popViewControllerAnimated(false);
}

} // namespace rwa

// Scenes of the registration and of a first social sign-in: every step and its states.
#include "features/account/BarcodeViewController.h"
#include "features/account/BindViewController.h"
#include "features/account/ChooseUserViewController.h"
#include "features/account/ContentViewController.h"
#include "features/account/EmailViewController.h"
#include "features/account/MeansViewController.h"
#include "features/account/PhotoViewController.h"
#include "features/account/PresentViewController.h"
#include "features/account/RadioViewController.h"
#include "features/account/RegisterViewController.h"
#include "features/activities/ASViewController.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceConfig.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/ATNavigationController.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/SmsCodeCountdown.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/NotificationPermissionKitDriver.h"
#include "platform/kits/PhotoEditKit.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>

namespace {

using namespace rwa;

// Passing false leaves AppState's imgdomain as it is; only the API, backup and image roots move to
// the closed port.
void offline()
{
    shots::offline(false);
}

// The sample service with a new member signed in as after registration step 2.
void onlineAsNewMember()
{
    // Started on the first call and kept for the rest of the process, so a second call makes
    // another member on the same service.
    static dbl::ServiceDouble* service = shots::startSampleService();
    const QString root = QString::fromStdString(service->root());
    ServiceConfig::setApiRoot(root);
    // The backup gets the same address as the API root, so a client that falls back to it still
    // reaches the double.
    ServiceConfig::setBackupRoot(root);
    ServiceConfig::setImageRoot(root + QStringLiteral("/img"));
    CKHttpCommunicate::sharedInstance().resetToLaunchState();
    dbl::SampleAccountRecord r;
    r.phone = "15800000001";
    r.password = "abcdef";
    r.displayName = "新会员";
    // The id and token must come from the record that create returns: r carries only the phone,
    // password and name filled in above.
    const dbl::SampleAccountRecord m = service->sampleWorld()->accounts().create(r);
    UserDefaults::standard().setObject(QStringLiteral("MemberID"), QVariant::fromValue<qint64>(m.memberId));
    UserDefaults::standard().setObject(QStringLiteral("rwaToken"), QString::fromStdString(m.token));
    // Comes after both defaults are stored and after the client's reset, the same order
    // signInAgainst keeps.
    CKHttpCommunicate::applySessionHeaders();
}

// Tests the condition before handling any events, so one that already holds costs no time. After 4
// s of real time it gives up without telling the caller, and the scene goes on with whatever is on
// screen.
void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 4000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shots::settle();
    }
}

// Hands the controller back with its own type, so a scene can make it the root and drive it in one
// expression. It has been laid out and shown by then, which matters to scenes that fill in fields
// or press buttons next.
template <class T>
T* asRoot(Window* window, T* vc)
{
    window->setRootViewController(vc);
    window->makeKeyAndVisible();
    shots::settle();
    return vc;
}

// Stands in for the answer of a social sign-in. It has to be set before the social screens are
// built, which is why inSocialStack calls it first. MainPhoto is empty, so the profile brings no
// picture.
void socialProfile()
{
    AppState::shared()->dataLoatDict = {{"SocialType", "wx"}, {"OpenID", "oShot01"}, {"Token", "t"},   {"UserName", "微信新朋友"},
                                        {"Sex", "true"},      {"Province", "浙江"},  {"City", "杭州"}, {"MainPhoto", ""}};
}

// Builds the stack a social sign-in leads to: the choice screen at the bottom and T pushed on it
// without animation. The pushed screen also gets 600 ms on the shot clock; the choice screen by
// itself gets only the settling done in asRoot.
template <class T>
T* inSocialStack(Window* window)
{
    socialProfile();
    auto* choice = new ChooseUserViewController();
    asRoot(window, ATNavigationController::createAppNavigationController(choice));
    // This is an ordinary if, so both branches are compiled for every T. The cast is there to make
    // the return compile for the other screens; it runs only when T is ChooseUserViewController,
    // where it changes nothing.
    if (std::is_same_v<T, ChooseUserViewController>) return reinterpret_cast<T*>(choice);
    auto* vc = new T();
    choice->navigationController()->pushViewController(vc, false);
    shots::settle();
    shots::clock().advance(600);
    return vc;
}

} // namespace

RWA_SCENE("reg.step1")
{
    offline();
    asRoot(window, new RegisterViewController());
    return window;
}

RWA_SCENE("reg.step1.counting")
{
    offline();
    auto* step1 = asRoot(window, new RegisterViewController());
    step1->text1()->setText(QStringLiteral("15812345678"));
    step1->text2()->setText(QStringLiteral("123456"));
    step1->text3()->setText(QStringLiteral("abcdef"));
    // The countdown is started directly instead of by requesting a code, which could get no answer
    // offline, so the scene disables the button itself.
    step1->button1()->setEnabled(false);
    step1->startTime();
    // Twelve seconds pass on the shot clock, not in real time, so the countdown stands at the same
    // second in each run.
    shots::clock().advance(12000);
    return window;
}

RWA_SCENE("reg.step1.unticked")
{
    offline();
    auto* step1 = asRoot(window, new RegisterViewController());
    // click() sends the signals of a real press, so the tick changes through the screen's own
    // handling.
    step1->gouxuanBtn()->click();
    shots::clock().advance(300);
    return window;
}

RWA_SCENE("reg.step1.invalid-phone")
{
    offline();
    auto* step1 = asRoot(window, new RegisterViewController());
    // Seven digits, where the number in the counting scene has eleven. The text must be in place
    // before Modify runs, since the notice is about this number.
    step1->text1()->setText(QStringLiteral("1471234"));
    step1->Modify(RegisterViewController::kCodeTag);
    shots::clock().advance(300);
    return window;
}

RWA_SCENE("reg.step2")
{
    offline();
    asRoot(window, new PhotoViewController());
    return window;
}

RWA_SCENE("reg.step2.filled")
{
    offline();
    auto* step2 = asRoot(window, new PhotoViewController());
    step2->userText()->setText(QStringLiteral("小红"));
    step2->choose(step2->womanbutton());
    shots::clock().advance(600);
    // Choosing a sex brings up a notice, which would cover the filled form. It is given 600 ms to
    // appear and then hidden; the sex-notice scene leaves it standing.
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("sexNotice"))) w->hide();
    // The row comes first and the column second: the three calls put columns 0, 1 and 2 on rows
    // 31, 5 and 7.
    step2->datePickerView()->selectRow(31, 0, false);
    step2->datePickerView()->selectRow(5, 1, false);
    step2->datePickerView()->selectRow(7, 2, false);
    step2->scanField()->setText(QStringLiteral("INV-2016"));
    return window;
}

RWA_SCENE("reg.step2.sex-notice")
{
    offline();
    auto* step2 = asRoot(window, new PhotoViewController());
    step2->choose(step2->manbutton());
    shots::clock().advance(600);
    return window;
}

RWA_SCENE("reg.options.education")
{
    onlineAsNewMember();
    auto* pages = asRoot(window, new RadioViewController());
    // The options come from the service double in real time, so the shot clock alone would not
    // bring them in. The reference capture is fine because waitUntil returns before pages goes out
    // of scope.
    waitUntil([&] { return !pages->dataSource().isEmpty(); });
    shots::clock().advance(300);
    return window;
}

RWA_SCENE("reg.options.failed")
{
    offline();
    auto* pages = asRoot(window, new RadioViewController());
    // The closed port makes the request fail, and the panel appears only once that failure has
    // come back through the event loop.
    waitUntil([&] { return pages->failurePanel()->isVisible(); });
    shots::clock().advance(3000);
    return window;
}

RWA_SCENE("reg.options.ages")
{
    offline();
    auto* pages = asRoot(window, new RadioViewController());
    // Three steps on from the page the screen opens with. This works offline, as the scene needs
    // no loaded options to reach the ages.
    for (int i = 0; i < 3; ++i) pages->next();
    shots::clock().advance(600);
    pages->ageView()->selectRow(7, 0, false);
    // The scene reports the pick itself, with the same row and column as the line above, so the
    // page responds to it as well as the wheel showing it.
    pages->pickerViewDidSelectRow(7, 0);
    shots::clock().advance(600);
    return window;
}

RWA_SCENE("reg.introduction")
{
    offline();
    auto* intro = asRoot(window, new PresentViewController());
    intro->textview()->setPlainText(QStringLiteral("喜欢旅行和摄影，周末常去爬山。"));
    return window;
}

RWA_SCENE("reg.contact-ids")
{
    offline();
    asRoot(window, new EmailViewController());
    return window;
}

RWA_SCENE("reg.contact-ids.invalid-qq")
{
    offline();
    auto* step = asRoot(window, new EmailViewController());
    // Not a possible QQ number: those have at least five digits and no leading zero. doneClicked
    // then runs the step's own check on it.
    step->textfield2()->setText(QStringLiteral("0123"));
    step->doneClicked();
    shots::clock().advance(300);
    return window;
}

RWA_SCENE("reg.avatar")
{
    offline();
    asRoot(window, new ContentViewController());
    return window;
}

RWA_SCENE("reg.avatar.chosen")
{
    offline();
    auto* step = asRoot(window, new ContentViewController());
    // A drawn portrait, so the scene needs no picture file. The shoulders start at y 190 and are
    // 140 high, reaching 330 in a picture of 300, so their lower rounded corners fall outside it.
    QImage photo(300, 300, QImage::Format_RGB32);
    photo.fill(QColor(247, 170, 165));
    QPainter p(&photo);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(90, 60, 120, 120));
    p.drawRoundedRect(QRect(50, 190, 200, 140), 60, 60);
    // The painter has to let go of the image before it is handed to the step.
    p.end();
    step->didFinishPickingImage(photo);
    shots::settle();
    // Picking a picture opens the editor, which is dismissed so that the shot shows the step. The
    // editor may belong to the window or to the step, hence two searches.
    for (PhotoEditorViewController* e : window->findChildren<PhotoEditorViewController*>()) e->cancel(true);
    for (PhotoEditorViewController* e : step->findChildren<PhotoEditorViewController*>()) e->cancel(true);
    shots::settle();
    return window;
}

// After the last sign-in, with notifications switched off: the question that leads
// to the settings.
RWA_SCENE("reg.avatar.push-permission")
{
    offline();
    asRoot(window, new ContentViewController());
    NotificationPermissionKitDriver notificationsOff;
    notificationsOff.setAllowedTypes(NotificationPermissionKit::NoType);
    // alertShow must run while this driver is installed, as it supplies the switched-off state.
    // The driver is a local object, so the kit is given nullptr before the scene returns and the
    // driver is destroyed.
    NotificationPermissionKit::install(&notificationsOff);
    ContentViewController::alertShow();
    NotificationPermissionKit::install(nullptr);
    // The full presentation time, so the alert is no longer moving in the shot.
    shots::clock().advance(Alert::kPresentationMs);
    shots::settle();
    return window;
}

RWA_SCENE("reg.avatar.source-sheet")
{
    offline();
    auto* step = asRoot(window, new ContentViewController());
    step->upImage();
    shots::clock().advance(600);
    return window;
}

RWA_SCENE("reg.photo-editor")
{
    offline();
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor(120, 170, 200));
    // The kit is a temporary that is gone after this statement, while the editor lives on. The
    // picture is 400 by 300, so a square can be at most 300 by 300 and the crop visibly cuts the
    // width.
    auto* editor = LocalPhotoEditKit().createEditor(photo, nullptr);
    asRoot(window, editor);
    editor->cropSquare();
    return window;
}

RWA_SCENE("social.choice")
{
    offline();
    inSocialStack<ChooseUserViewController>(window);
    return window;
}

RWA_SCENE("social.profile")
{
    offline();
    inSocialStack<MeansViewController>(window);
    return window;
}

RWA_SCENE("social.profile.filled")
{
    offline();
    auto* form = inSocialStack<MeansViewController>(window);
    form->Sex(form->woman());
    // Each choose opens the picker for a row, and the done call after it delivers the value as the
    // toolbar would. Keep them in pairs: pickview() is read anew for each done call. The date and
    // the age range are passed with a leading space and spaces between their parts.
    form->choose(1);
    form->toobarDonBtnHaveClick(form->pickview(), QStringLiteral(" 1992 03 18"));
    form->choose(3);
    form->toobarDonBtnHaveClick(form->pickview(), QStringLiteral("5000-10000"));
    form->choose(4);
    form->toobarDonBtnHaveClick(form->pickview(), QStringLiteral(" 25 30"));
    // A picker still open after the last value would cover the lower part of the form.
    if (form->pickview()) form->pickview()->remove();
    form->scanLabel()->setText(QStringLiteral("INV-2016"));
    shots::settle();
    return window;
}

RWA_SCENE("social.profile.age-picker")
{
    offline();
    auto* form = inSocialStack<MeansViewController>(window);
    form->choose(4);
    shots::clock().advance(600);
    return window;
}

RWA_SCENE("social.binding")
{
    offline();
    inSocialStack<BindViewController>(window);
    return window;
}

RWA_SCENE("social.binding.counting")
{
    offline();
    auto* bind = inSocialStack<BindViewController>(window);
    bind->phoneField()->setText(QStringLiteral("13800000000"));
    bind->startTime();
    // Five seconds into the countdown on the shot clock; no code is requested.
    shots::clock().advance(5000);
    return window;
}

RWA_SCENE("reg.qr-reader")
{
    offline();
    auto* reader = new BarcodeViewController();
    asRoot(window, ATNavigationController::createAppNavigationController(reader));
    shots::clock().advance(600);
    return window;
}

RWA_SCENE("reg.agreement")
{
    onlineAsNewMember();
    auto* page = new ASViewController();
    // The address and its query are set separately, and before asRoot shows the page. The base is
    // read after onlineAsNewMember has moved the roots to the double.
    page->urlStr = QStringLiteral("%1/rwainfo/getInformation?").arg(ServiceConfig::primaryBase());
    page->urlziduanStr = QStringLiteral("ID=99");
    page->title1 = QStringLiteral("APP会员协议");
    page->setShareRWAInfo(QStringLiteral("9"));
    asRoot(window, ATNavigationController::createAppNavigationController(page));
    // The engine works in real time: wait for the page to load and draw.
    static bool ended;
    // Static because the web view outlives this function: a late signal would otherwise write to a
    // dead local. It is cleared here in case the scene runs again in the same process.
    ended = false;
    if (WebView* web = page->webView()) {
        QObject::connect(web, &WebView::loadFinished, web, [] { ended = true; });
        // A failed load ends the wait too, so an error does not cost the full 20 s. Without a web
        // view nothing sets the flag and the wait runs to its limit.
        QObject::connect(web, &WebView::loadFailed, web, [] { ended = true; });
    }
    QElapsedTimer t;
    t.start();
    while (!ended && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A finished load does not mean the page is painted, so events run for another 1.5 s.
    t.restart();
    while (t.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    shots::settle();
    return window;
}

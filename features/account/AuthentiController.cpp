/*
 * Runs the identity verification screen: it asks for the review status, shows the parts that
 * status calls for, and sends the name, number and photo. The status reply goes to applyStatus(),
 * which keeps it in m_status; submitting later reads that copy to decide what must be filled in
 * and which values to send. An accepted upload or an identity change notification leads to
 * reload(), which clears the screen and asks again. Replies and picked photos arrive through
 * callbacks that hold a QPointer, so they do nothing once the controller is gone.
 */
#include "features/account/AuthentiController.h"

#include "features/account/AuthentiCell.h"
#include "features/account/CertificationViewController.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/views/Animation.h"
#include "platform/views/Gestures.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <algorithm>

namespace rwa {

namespace {
constexpr char16_t kNameGlyph = 0xE6EA;
constexpr char16_t kApprovedGlyph = 0xE6D7;
constexpr char16_t kPhotoGlyph = 0xE6E9;
constexpr double kTopBarHeight = 64;
} // namespace

AuthentiController::AuthentiController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("实名认证"));
    setPageViewName(QStringLiteral("实名认证"));
}

AuthentiController::~AuthentiController()
{
    // The observer added in viewDidLoad() captures a bare this; left registered, a later
    // notification would call reload() on a destroyed object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

AuthentiCell* AuthentiController::Authenticationview()
{
    // m_cell is made in viewDidLoad(), so the view is asked for first to have it loaded.
    view();
    return m_cell;
}

void AuthentiController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    QWidget* root = view();
    const QSizeF screen = Application::mainScreenSize();
    m_cell = new AuthentiCell(root);
    // The cell is as tall as the screen but starts below the bar, so its last 64 points lie past
    // the bottom edge. AuthentiCell::roomForPhoto() takes the same 64 off.
    setFrame(m_cell, QRectF(0, kTopBarHeight, screen.width(), screen.height()));
    connect(m_cell->commint, &QPushButton::clicked, this, &AuthentiController::commint);
    // Until a status reply says which parts to fill there is nothing to submit.
    m_cell->commint->QWidget::hide();
    setMainButton(m_cell->commint); // Enter in the number field submits
    const QPixmap banner = Bundle::image(QStringLiteral("authentication.jpg"));
    m_cell->auImage->setImage(banner);
    // Scales the banner to the full width: a 750 x 300 picture on a 375-wide screen gets 150. A
    // missing picture gives 0, which also avoids dividing by zero, and the forms move up.
    m_cell->auImageHeight = banner.isNull() || banner.width() == 0 ? 0 : screen.width() * banner.height() / banner.width();
    m_cell->relayout();
    m_photoTap = new TapGestureRecognizer(m_cell->userImage);
    m_photoTap->setAction([this](GestureRecognizer&) { setImage(); });
    // Stays off until applyStatus() finds that a photo may be chosen.
    m_photoTap->setEnabled(false);
    loadStatus();
    NotificationCenter::defaultCenter().addObserver(this, notify::kIdentityCheckChanged,
                                                    [this](const Notification&) { reload(); });
    auto* tap = new TapGestureRecognizer(root);
    // Lets the touch go on to the fields and buttons under this screen-wide tap, which is only
    // there to end editing.
    tap->setCancelsTouchesInView(false);
    tap->setAction([this](GestureRecognizer&) { OnTouchViewHideKeyBoard(); });
}

void AuthentiController::viewWillAppear(bool animated)
{
    OneBaseViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

void AuthentiController::viewDidAppear(bool animated)
{
    OneBaseViewController::viewDidAppear(animated);
    // The code is shared by the whole app, so viewDidDisappear() sets it back to kNoScreenCode.
    AppState::shared()->AFNetWorkNumber = kScreenCode;
}

void AuthentiController::viewDidDisappear(bool animated)
{
    OneBaseViewController::viewDidDisappear(animated);
    AppState::shared()->AFNetWorkNumber = kNoScreenCode;
}

void AuthentiController::OnTouchViewHideKeyBoard()
{
    if (m_cell) m_cell->hide();
}

void AuthentiController::loadStatus()
{
    view();
    // Puts the photo box back to its 4:3 default, undoing any size setImage() gave it for a picked
    // photo.
    m_cell->imageWidth = Application::mainScreenSize().width() / 2;
    m_cell->imageHeight = m_cell->imageWidth * 600 / 800;
    m_cell->relayout();
    QPointer<AuthentiController> self(this);
    IdentityForm::loadStatus(this, [self](const IdentityStatus& status) {
        if (self) self->applyStatus(status);
    });
}

// applyStatus() shows containers but never hides one, so all of them must be hidden before a new
// status is asked for. Otherwise a form from the old status could stay up over the part that
// replaces it.
void AuthentiController::reload()
{
    view();
    // The cast gives the braced list a single element type; without it the loop would not compile.
    for (QWidget* part : {m_cell->noUserView, m_cell->userPassView, m_cell->noPhotoView, m_cell->PassPhotoView,
                          static_cast<QWidget*>(m_cell->commint)})
        part->QWidget::hide();
    loadStatus();
}

void AuthentiController::applyStatus(const IdentityStatus& status)
{
    m_status = status;
    AuthentiCell* c = m_cell;
    if (m_status.IDApproved == IdentityApproved) {
        c->userPassView->show();
        c->passUSerIcon->setText(glyphText(kApprovedGlyph));
        c->username->setText(QStringLiteral("真实姓名：%1").arg(m_status.memberName()));
        c->usernum->setText(QStringLiteral("身份证号：%1").arg(m_status.idInfo()));
    } else {
        c->noUserView->show();
        c->noUserIcon->setText(glyphText(kNameGlyph));
    }
    // Under review and approved both close the photo step and differ only in the text. Any other
    // state opens the photo form and its tap.
    if (m_status.IDImgApproved == IdentityUnderReview || m_status.IDImgApproved == IdentityApproved) {
        c->PassPhotoView->show();
        c->passPhotoIcon->setText(glyphText(kPhotoGlyph));
        c->passPhotoText->setText(m_status.IDImgApproved == IdentityApproved ? successPhotoText()
                                                                             : AuthentiCell::underReviewText());
        m_photoTap->setEnabled(false);
    } else {
        c->noPhotoView->show();
        c->UserIcon->setText(glyphText(kPhotoGlyph));
        m_photoTap->setEnabled(true);
    }
    // With the name approved and the photo under review or approved there is nothing
    // left to send: no submit button that would only send the same data again.
    c->commint->setVisible(!(m_status.IDApproved == IdentityApproved && c->PassPhotoView->isVisibleTo(c)));
    // Comes after the containers are shown, because the button's place depends on whether the
    // photo form is visible.
    c->relayout();
    // The photo step is open: the status screen leads to the photo verification too.
    if (m_status.IDApproved == IdentityApproved && !c->PassPhotoView->isVisibleTo(c)) setRightItem(certificationItem());
    else hiderightItem();
}

QPushButton* AuthentiController::certificationItem()
{
    return m_certificationItem.getOrMake([this] {
        QPushButton* item = textBarItem(QStringLiteral("certificationItem"), QStringLiteral("认证状态"), 70);
        // Connected where the button is made, not where it is put in the bar, so repeated status
        // replies add no second connection and one click pushes one screen.
        connect(item, &QPushButton::clicked, this, [this] {
            if (NavigationController* nav = navigationController())
                nav->pushViewController(new CertificationViewController(), false);
        });
        return item;
    });
}

void AuthentiController::setImage()
{
    QPointer<AuthentiController> self(this);
    IdentityForm::choosePhoto(view(), this, {},
                              [self](const QImage& image) {
                                  if (!self || !self->m_cell) return;
                                  self->m_chosenPhoto = image;
                                  AuthentiCell* c = self->m_cell;
                                  c->userImage->setImage(QPixmap::fromImage(image));
                                  // As high as the picture asks at half the screen's width, as long as the
                                  // submit button stays on the screen; held lower, it is narrower too, so
                                  // the whole photo shows at its own shape.
                                  if (image.width() > 0 && image.height() > 0) {
                                      const double widest = Application::mainScreenSize().width() / 2;
                                      const double ratio = double(image.width()) / image.height();
                                      // The room can be small or negative under a tall banner; the
                                      // default 4:3 height is the floor, and it wins over keeping
                                      // the button on screen.
                                      const double room = std::max(c->roomForPhoto(), widest * 600 / 800);
                                      // With a 375 x 667 screen and a 100-high banner, a 600 x
                                      // 1200 photo has ratio 0.5 and asks for 187.5 / 0.5 = 375.
                                      // The room is 265, so it becomes 132.5 x 265. An 800 x 600
                                      // photo fits at 187.5 x 140.625.
                                      c->imageHeight = std::min(widest / ratio, room);
                                      c->imageWidth = c->imageHeight * ratio;
                                  }
                                  c->relayout();
                              },
                              {});
}

void AuthentiController::commint()
{
    view();
    m_cell->hide();
    const bool nameApproved = m_status.IDApproved == IdentityApproved;
    const bool photoForm = m_cell->noPhotoView->isVisibleTo(m_cell);
    // An empty answer means the form may be sent; otherwise the text is shown to the member and
    // nothing goes up.
    const QString problem = IdentityForm::firstProblem(m_cell->nametext->text(), m_cell->numbertext->text(), nameApproved,
                                                       photoForm, hasChosenPhoto());
    if (!problem.isEmpty()) {
        IdentityForm::toast(problem);
        return;
    }
    upload();
}

void AuthentiController::upload()
{
    const bool nameApproved = m_status.IDApproved == IdentityApproved;
    // With the name approved its form is hidden and the fields may be empty, so the name and
    // number come from the last status reply.
    const QString realName = nameApproved ? m_status.memberName() : m_cell->nametext->text();
    const QString idCard = nameApproved ? m_status.idInfo() : m_cell->numbertext->text();
    // Only a photo the member chose goes up; the placeholder never does.
    const QImage photo = m_cell->noPhotoView->isVisibleTo(m_cell) ? m_chosenPhoto : QImage();
    QPointer<AuthentiController> self(this);
    IdentityForm::upload(realName, idCard, photo, this, [self](bool accepted, const QString& message) {
        if (!self) return;
        if (accepted) {
            // The photo went up: it is not kept, and a later photo form asks for a new one.
            self->m_chosenPhoto = QImage();
            IdentityForm::showPlaceholder(self->m_cell->userImage);
            // Runs after the photo is dropped and the placeholder is back, so a photo form opened
            // by the new status starts empty. A refused upload skips all this and keeps the input
            // for another try; the message is shown either way.
            self->reload();
        }
        IdentityForm::toast(message);
    });
}

} // namespace rwa

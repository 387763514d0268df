/*
 * Builds the content of the identity verification screen and places it, leaving the choice of what
 * shows to its owner. The constructor makes each part once, with the containers hidden, and
 * relayout() then frames them from the banner height and photo size held in public fields.
 * relayout() also reads whether the photo form is shown, so the owner has to call it again after
 * changing either a size or that form's visibility. No resize event is followed here.
 */
#include "features/account/AuthentiCell.h"

#include "features/common/IdentityForm.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {

constexpr char16_t kPhotoGlyph = 0xE6E9;
constexpr double kRowHeight = 44;
constexpr double kBarHeight = 64; // the cell sits below the navigation bar

QLabel* label(QWidget* parent, const QString& name, double size, const QColor& color)
{
    return IdentityForm::textLabel(parent, name, size, color);
}

QLabel* iconLabel(QWidget* parent, const QString& name)
{
    return IdentityForm::glyphLabel(parent, name, 22);
}

QLineEdit* field(QWidget* parent, const QString& name, const QString& placeholder, int tag)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setPlaceholderText(placeholder);
    f->setClearButtonEnabled(true);
    f->setFont(systemFontOfSize(15));
    f->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; border-bottom: 1px solid rgb(220,220,220);"
                                    " color: black; }"));
    setTag(f, tag);
    return f;
}

QWidget* container(QWidget* parent, const QString& name)
{
    // A plain child widget paints no background of its own; auto-fill with a white Window colour
    // makes the part opaque. The explicit hide keeps it hidden when the cell itself is shown,
    // until someone calls show() on it.
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    w->QWidget::hide();
    return w;
}

} // namespace

AuthentiCell::AuthentiCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AuthentiCell"));
    const double W = Application::mainScreenSize().width();

    auImage = new RWImageView(this);
    auImage->setObjectName(QStringLiteral("auImage"));
    auImage->setContentMode(RWImageView::ScaleAspectFill);

    noUserView = container(this, QStringLiteral("noUserView"));
    noUserIcon = new QPushButton(noUserView);
    noUserIcon->setObjectName(QStringLiteral("noUserIcon"));
    noUserIcon->setFont(iconFont(22));
    noUserIcon->setFocusPolicy(Qt::NoFocus);
    noUserIcon->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: #f7aaa5; }"));
    nametext = field(noUserView, QStringLiteral("nametext"), QStringLiteral("请输入真实姓名"), kNameTag);
    numbertext = field(noUserView, QStringLiteral("numbertext"), QStringLiteral("请输入身份证号码"), kNumberTag);

    userPassView = container(this, QStringLiteral("userPassView"));
    passUSerIcon = iconLabel(userPassView, QStringLiteral("passUSerIcon"));
    username = label(userPassView, QStringLiteral("username"), 15, Qt::black);
    usernum = label(userPassView, QStringLiteral("usernum"), 15, Qt::black);

    noPhotoView = container(this, QStringLiteral("noPhotoView"));
    UserIcon = iconLabel(noPhotoView, QStringLiteral("UserIcon"));
    auto* photoTip = label(noPhotoView, QStringLiteral("photoTip"), 14, QColor(120, 120, 120));
    photoTip->setText(QStringLiteral("身份证正面照片（点击图片选择）"));
    userImage = new RWImageView(noPhotoView);
    userImage->setObjectName(QStringLiteral("userImage"));
    userImage->setContentMode(RWImageView::ScaleAspectFill);
    IdentityForm::showPlaceholder(userImage);

    PassPhotoView = container(this, QStringLiteral("PassPhotoView"));
    passPhotoIcon = iconLabel(PassPhotoView, QStringLiteral("passPhotoIcon"));
    passPhotoText = label(PassPhotoView, QStringLiteral("passPhotoText"), 15, QColor(80, 80, 80));
    passPhotoText->setText(underReviewText());

    // A child of the cell and not of a container, so hiding the containers leaves it alone: its
    // visibility has to be set separately.
    commint = new QPushButton(QStringLiteral("提交认证"), this);
    commint->setObjectName(QStringLiteral("commint"));
    commint->setFocusPolicy(Qt::NoFocus);
    commint->setFont(systemFontOfSize(17));
    commint->setStyleSheet(QStringLiteral("QPushButton { background-color: #f7aaa5; color: white; border: none;"
                                          " border-radius: 3px; } QPushButton:pressed { color: rgb(230,230,230); }"));

    // As the layout wakes: the photo glyph, the full width, half of it for the photo.
    UserIcon->setText(glyphText(kPhotoGlyph));
    viewWidth = W;
    imageWidth = W / 2;
    // The box starts at 4:3. On a screen 375 wide it is 187.5 by 140.625; the arithmetic is in
    // doubles, so nothing is cut off.
    imageHeight = imageWidth * 600 / 800;
    // Has to stay last, since it frames every part made above.
    relayout();
}

// Works downwards from the banner with a running y. The two name parts share one frame, and the
// two photo parts start at the same y, so only one of each pair should be visible at a time.
void AuthentiCell::relayout()
{
    const double W = viewWidth;
    setFrame(auImage, QRectF(0, 0, W, auImageHeight));
    double y = auImageHeight + 10;
    const double nameHeight = 2 * kRowHeight + 10;
    for (QWidget* part : {noUserView, userPassView}) setFrame(part, QRectF(0, y, W, nameHeight));
    setFrame(noUserIcon, QRectF(12, 7, 30, 30));
    setFrame(nametext, QRectF(50, 2, W - 65, 40));
    setFrame(numbertext, QRectF(50, kRowHeight + 6, W - 65, 40));
    setFrame(passUSerIcon, QRectF(12, 7, 30, 30));
    setFrame(username, QRectF(50, 10, W - 65, 24));
    setFrame(usernum, QRectF(50, kRowHeight + 12, W - 65, 24));
    y += nameHeight + 10;
    const double photoHeight = imageHeight + 50;
    setFrame(noPhotoView, QRectF(0, y, W, photoHeight));
    setFrame(UserIcon, QRectF(12, 7, 30, 30));
    // The tip has no field in the class and is found by its object name; renamed in the
    // constructor alone, it would silently get no frame.
    if (auto* tip = findChild<QLabel*>(QStringLiteral("photoTip"))) setFrame(tip, QRectF(50, 10, W - 65, 24));
    setFrame(userImage, QRectF((W - imageWidth) / 2, 42, imageWidth, imageHeight));
    setFrame(PassPhotoView, QRectF(0, y, W, 50));
    setFrame(passPhotoIcon, QRectF(12, 10, 30, 30));
    setFrame(passPhotoText, QRectF(50, 13, W - 65, 24));
    // isVisibleTo() tells whether the form would show with the cell, so this also works before the
    // window is on screen. With no banner and a width of 375, y is 118 here: the button goes to
    // 328.625 under the photo form, or to 188 under the 50-high review strip.
    const double bottom = y + (noPhotoView->isVisibleTo(this) ? photoHeight : 50) + 20;
    setFrame(commint, QRectF(20, bottom, W - 40, 40));
}

// Repeats the vertical sums of relayout(), so a changed gap or row height there must be changed
// here too. On a 667-high screen with a 100-high banner, photoTop is 218 and the room is 667 - 64
// - 218 - 50 - 20 - 40 - 10 = 265. A tall banner can make the result negative, which the caller
// has to allow for.
double AuthentiCell::roomForPhoto() const
{
    const double photoTop = auImageHeight + 10 + 2 * kRowHeight + 10 + 10;
    // Below the bar: the photo part (the photo and 50), the gap, the button and a margin.
    return Application::mainScreenSize().height() - kBarHeight - photoTop - 50 - 20 - 40 - 10;
}

// Takes the place of QWidget::hide() for calls through an AuthentiCell pointer: the cell stays
// visible and only the fields lose focus. To really hide the cell, call QWidget::hide() by its
// qualified name.
void AuthentiCell::hide()
{
    nametext->clearFocus();
    numbertext->clearFocus();
}

} // namespace rwa

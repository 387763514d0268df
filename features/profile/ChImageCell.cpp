/*
 * Draws one tile of the photo album: either the tile for adding a picture or a photo with a delete
 * button and a strip that tells its review state. Both fill methods begin with resetLook, because
 * a reused tile still carries the hidden parts and colours of its previous content. They then
 * change only what differs from that default look. The delete button's tag carries the photo's
 * index, or -1 on the add tile.
 */
#include "features/profile/ChImageCell.h"

#include "foundation/models/ServiceImage.h"
#include "features/common/PhotoPager.h"
#include "features/profile/ChImaModel.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/views/ViewTags.h"

namespace rwa {

ChImageCell::ChImageCell(const QString& reuseIdentifier, QWidget* parent) : CollectionViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("ChImageCell"));
    img = new RWImageView(this);
    img->setObjectName(QStringLiteral("img"));
    img->setContentMode(RWImageView::ScaleAspectFill);
    // Taps on the picture are the tile's.
    img->setUserInteractionEnabled(false);

    titleview = new QWidget(this);
    titleview->setObjectName(QStringLiteral("titleview"));
    titleview->setAutoFillBackground(true);
    // Clicks on the strip pass through to the tile, as those on the picture do.
    titleview->setAttribute(Qt::WA_TransparentForMouseEvents);
    title = new QLabel(titleview);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFontOfSize(12));

    delete1 = new QPushButton(this);
    delete1->setObjectName(QStringLiteral("delete1"));
    delete1->setFont(iconFont(20));
    delete1->setFocusPolicy(Qt::NoFocus);
    delete1->setCursor(Qt::PointingHandCursor);
    delete1->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:white;}"));
    resetLook();
}

void ChImageCell::resizeEvent(QResizeEvent* e)
{
    CollectionViewCell::resizeEvent(e);
    const int w = width(), h = height();
    img->setGeometry(0, 0, w, h);
    // The strip lies along the bottom edge; the title inside it is placed in the strip's own
    // coordinates, hence its 0, 0.
    titleview->setGeometry(0, h - int(kBarHeight), w, int(kBarHeight));
    title->setGeometry(0, 0, w, int(kBarHeight));
    delete1->setGeometry(w - int(kDeleteSide), 0, int(kDeleteSide), int(kDeleteSide));
    // Keeps the button above the picture and the strip, so that it stays visible and clickable.
    delete1->raise();
}

void ChImageCell::setBarColor(const QColor& c)
{
    QPalette p = titleview->palette();
    p.setColor(QPalette::Window, c);
    titleview->setPalette(p);
    // A fully transparent colour turns the background fill off altogether.
    titleview->setAutoFillBackground(c.alpha() > 0);
}

void ChImageCell::setTitleColor(const QColor& c)
{
    QPalette p = title->palette();
    p.setColor(QPalette::WindowText, c);
    title->setPalette(p);
}

QColor ChImageCell::titleColor() const
{
    return title->palette().color(QPalette::WindowText);
}
QColor ChImageCell::barColor() const
{
    return titleview->palette().color(QPalette::Window);
}

// The default look: all parts visible, white text on a black strip. A part that a fill method
// hides or recolours has to be restored here.
void ChImageCell::resetLook()
{
    titleview->setVisible(true);
    title->setVisible(true);
    delete1->setVisible(true);
    setTitleColor(Qt::white);
    setBarColor(Qt::black);
}

void ChImageCell::fillAddTile()
{
    resetLook();
    delete1->setVisible(false);
    // Hides the title as well, since it is a child of the strip.
    titleview->setVisible(false);
    title->clear();
    setTag(delete1, -1);
    img->setImageWithURL(QUrl(), Bundle::image(QStringLiteral("plus")));
}

void ChImageCell::fillPhoto(const PhotoModel& p, int index, const QString& imageRoot)
{
    resetLook();
    const QUrl url = PhotoPager::escapedUrl(imageRoot + p.photo());
    // An address that isOnImageRoot turns down is replaced by an empty one; the placeholder is
    // passed in either case.
    img->setImageWithURL(isOnImageRoot(url) ? url : QUrl(), Bundle::image(QStringLiteral("noavatar_middle")));
    delete1->setText(glyphText(0xe629));
    // The index as of this fill; it no longer matches once the photo moves within its list.
    setTag(delete1, index);
    // The cover label needs approval too: a cover that is not approved falls through to its review
    // state below. A status of 2, for example, ends in the last branch with red text.
    if (p.isCover() && p.ApproveStatus() == PhotoModel::kApproved) {
        title->setText(QStringLiteral("已设为封面"));
    } else if (p.ApproveStatus() == PhotoModel::kApproved) {
        title->clear();
        titleview->setVisible(false);
        title->setVisible(false);
        setBarColor(Qt::transparent);
    } else if (p.ApproveStatus() == PhotoModel::kNotHandled) {
        title->setText(QStringLiteral("未处理"));
    } else {
        title->setText(QStringLiteral("审核未通过"));
        setTitleColor(Qt::red);
    }
}

} // namespace rwa

/*
 * Builds one row of the restaurants list from four child widgets and refills the same widgets
 * whenever the row is used again. The constructor makes them and sets their fixed looks, refreshUI
 * puts in a restaurant's picture, name and description, and prepareForReuse empties those three.
 * Positions are set in resizeEvent alone, from the row's current size.
 */
#include "features/dating/RestaurantCell.h"

#include "features/dating/ConfirmedPieces.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"

#include <QLabel>

namespace rwa {

RestaurantCell::RestaurantCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    QWidget* c = contentView();
    m_image = new RWImageView(c);
    m_image->setObjectName(QStringLiteral("imageview"));
    m_image->setContentMode(RWImageView::ScaleAspectFill);
    m_image->setClipsToBounds(true);
    m_image->setUserInteractionEnabled(false);
    m_name = new QLabel(c);
    m_name->setObjectName(QStringLiteral("name"));
    // Reply text is shown as it stands; by default a QLabel would render text that looks like rich
    // text.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(systemFontOfSize(16));
    m_title = new QLabel(c);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setFont(systemFontOfSize(13));
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, QColor(130, 130, 130));
    m_title->setPalette(p);
    m_disclosure = new QLabel(c);
    m_disclosure->setObjectName(QStringLiteral("disclosure"));
    m_disclosure->setPixmap(iconImage(0xE714, 14, QColor(199, 199, 204)));
    m_disclosure->setAlignment(Qt::AlignCenter);
}

void RestaurantCell::refreshUI(const RestaurantModel& model)
{
    m_image->setImageWithURL(confirmed::plainImageUrl(model.Picture), Bundle::image(QStringLiteral("headImgNormal")));
    m_name->setText(model.MerchantName);
    m_title->setText(model.ServiceDesc);
}

void RestaurantCell::prepareForReuse()
{
    m_image->setImage(QPixmap());
    m_name->clear();
    m_title->clear();
}

// The texts start 10 past the picture's right edge and leave 34 at the right for the mark. In a
// row of 320 x 108 the picture is 118 x 88, both texts are 148 wide and the description is 56
// high, ending 10 above the lower edge.
void RestaurantCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const int w = width();
    const int h = height();
    m_image->setGeometry(10, 10, 118, h - 20);
    m_name->setGeometry(138, 14, w - 138 - 34, 22);
    m_title->setGeometry(138, 42, w - 138 - 34, h - 52);
    m_disclosure->setGeometry(w - 28, 0, 18, h);
}

} // namespace rwa

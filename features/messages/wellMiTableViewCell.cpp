/*
 * Builds and fills two kinds of row: a base row with photo, name, action line and time, and a
 * derived row that adds a second photo at the right. The derived layout runs the base layout first
 * and then narrows the texts to make room; filling also goes base first. sharedSneaker is not
 * virtual, so a caller must hold the cell by its actual type to get the second photo and the fixed
 * line filled.
 */
#include "features/messages/wellMiTableViewCell.h"
#include "foundation/models/ServiceImage.h"
#include "features/messages/wellElseTableViewCell.h"
#include "features/messages/MessageDates.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"

#include <QUrl>

namespace rwa {

namespace {
constexpr int kAvatar = 50;

QLabel* roundImage(QWidget* parent, const QString& name)
{
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setScaledContents(true);
    // The radius is half of kAvatar, 25 for a side of 50, which makes the square a circle.
    image->setStyleSheet(QStringLiteral("QLabel { background: red; border-radius: %1px; }").arg(kAvatar / 2));
    return image;
}

QLabel* textLabel(QWidget* parent, const QString& name, double size, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFontOfSize(size));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

void loadPicture(QLabel* label, const QString& path)
{
    ImageLoader::setImage(label, serviceImageUrl(path), Bundle::image(QStringLiteral("noavatar_middle")));
}
} // namespace

wellMiTableViewCell::wellMiTableViewCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("wellMiTableViewCell"));
    setSelectionStyle(SelectionStyle::None);
    QWidget* c = contentView();
    m_image = roundImage(c, QStringLiteral("wellMiImageView"));
    m_name = textLabel(c, QStringLiteral("wellMiNameLabel"), 16, QColor(51, 51, 51));
    m_id = textLabel(c, QStringLiteral("wellMiIdLabel"), 13, QColor(147, 148, 149));
    m_time = textLabel(c, QStringLiteral("wellMiTimeLabel"), 12, QColor(177, 178, 177));
    // During construction this runs the base version even for a derived cell, which therefore lays
    // itself out again in its own constructor.
    layoutParts();
}

QString wellMiTableViewCell::visitTimeText(const QString& visitTime)
{
    // The pattern describes the incoming text, not the text returned.
    return messageDates::formateDate(visitTime, QStringLiteral("yyyy/MM/d H:mm:ss"));
}

void wellMiTableViewCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    layoutParts();
}

void wellMiTableViewCell::layoutParts()
{
    const int w = std::max(width(), 320);
    m_image->setGeometry(12, 12, kAvatar, kAvatar);
    ps::setLayerWithCr(m_image, m_image->width() / 2.0); // a circle
    m_name->setGeometry(74, 10, w - 74 - 12, 22);
    m_id->setGeometry(74, 32, w - 74 - 12, 18);
    m_time->setGeometry(74, 52, w - 74 - 12, 16);
}

// Leaves m_id alone: the caller or the derived class has to set it on each fill, or a reused cell
// keeps the line of its previous row.
void wellMiTableViewCell::sharedSneaker(const messageModel& model)
{
    loadPicture(m_image, model.mainPhoto);
    // The model also has a separate field displayname, which is not used here.
    m_name->setText(model.DisplayName);
    m_time->setText(visitTimeText(model.VisitTime));
}

wellElseTableViewCell::wellElseTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : wellMiTableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("wellElseTableViewCell"));
    m_image->setObjectName(QStringLiteral("wellElseImageView"));
    m_name->setObjectName(QStringLiteral("wellElseNameLabel"));
    m_id->setObjectName(QStringLiteral("wellElseIdLabel"));
    m_time->setObjectName(QStringLiteral("wellElseTimeLabel"));
    m_photo = roundImage(contentView(), QStringLiteral("wellElse2ImageView"));
    layoutParts();
}

void wellElseTableViewCell::layoutParts()
{
    wellMiTableViewCell::layoutParts();
    // Null until the constructor body has created the photo.
    if (!m_photo) return;
    const int w = std::max(width(), 320);
    m_photo->setGeometry(w - 12 - kAvatar, 12, kAvatar, kAvatar);
    ps::setLayerWithCr(m_photo, m_photo->width() / 2.0); // a circle
    // At 320 wide the texts shrink from 234 to 172 and end at 246, which leaves 12 before the
    // photo at 258.
    for (QLabel* l : {m_name, m_id, m_time}) l->resize(w - 74 - 24 - kAvatar, l->height());
}

void wellElseTableViewCell::sharedSneaker(const messageModel& model)
{
    wellMiTableViewCell::sharedSneaker(model);
    loadPicture(m_photo, model.MyPhoto);
    m_id->setText(actionText());
}

} // namespace rwa

/*
 * Builds the child widgets of one table row and places them by hand on each resize. The second
 * title and the small label share one rectangle, so the row's user hides the one it does not need.
 */
#include "features/profile/SideCell.h"

#include "features/common/ProfileSupport.h"

namespace rwa {

SideCell::SideCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("SideCell"));
    QWidget* content = contentView();
    image = rowGlyphButton(content);
    titleLabel = rowLabel(content, QStringLiteral("titleLabel"), 15);
    title1Label = new QPushButton(content);
    title1Label->setObjectName(QStringLiteral("title1Label"));
    title1Label->setFlat(true);
    title1Label->setFocusPolicy(Qt::NoFocus);
    // Clicks on this button fall through to the widget beneath, so the press can still select the
    // row.
    title1Label->setAttribute(Qt::WA_TransparentForMouseEvents);
    title1Label->setStyleSheet(QStringLiteral("QPushButton { border: none; color: rgb(150,150,150); }"));
    press = rowLabel(content, QStringLiteral("press"), 12);
    arrow = disclosureArrow(content);
}

void SideCell::setGlyph(const QString& glyph, double size, const QColor& colour)
{
    showRowGlyph(image, glyph, size, colour);
}

void SideCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const int W = width(), H = height();
    // At a width of 375 the title spans 50 to 265, the two right-hand texts 245 to 340 and the
    // arrow 347 to 367.
    image->setGeometry(10, 0, 34, H);
    titleLabel->setGeometry(50, 0, W - 160, H);
    title1Label->setGeometry(W - 130, 0, 95, H);
    press->setGeometry(W - 130, 0, 95, H);
    arrow->setGeometry(W - 28, 0, 20, H);
}

} // namespace rwa

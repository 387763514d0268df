/*
 * Lays out a row of glyph, label, right-aligned value and arrow, where rightText moves the value's
 * right edge.
 */
#include "features/profile/FilesCell.h"

#include "features/common/ProfileSupport.h"

namespace rwa {

FilesCell::FilesCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("FilesCell"));
    QWidget* content = contentView();
    image = rowGlyphButton(content);
    title = rowLabel(content, QStringLiteral("title"), 15);
    text = rowLabel(content, QStringLiteral("text"), 14);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setStyleSheet(QStringLiteral("color: rgb(110,110,110);"));
    arrow = disclosureArrow(content);
}

void FilesCell::setGlyph(const QString& glyph, double size, const QColor& colour)
{
    showRowGlyph(image, glyph, size, colour);
}

void FilesCell::setRightText(double space)
{
    rightText = space;
    // The width has not changed, so the layout is run by hand. The null event tells resizeEvent to
    // skip the base class.
    resizeEvent(nullptr);
}

void FilesCell::resizeEvent(QResizeEvent* e)
{
    if (e) TableViewCell::resizeEvent(e);
    const int W = width(), H = height();
    image->setGeometry(10, 0, 34, H);
    title->setGeometry(50, 0, 110, H);
    arrow->setGeometry(W - 28, 0, 20, H);
    // Zero means the default space of 30. Any positive value is the space itself: 35 gives W - 30
    // - 5 = W - 35.
    const int right = W - 30 - int(rightText > 0 ? rightText - 30 : 0);
    text->setGeometry(160, 0, right - 160, H);
}

} // namespace rwa

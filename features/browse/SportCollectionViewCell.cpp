/*
 * Shows an icon glyph above a centred caption in a collection cell, laying both out again on each
 * resize and taking their text and look from labels the caller supplies.
 */
#include "features/browse/SportCollectionViewCell.h"

namespace rwa {

SportCollectionViewCell::SportCollectionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : CollectionViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("SportCollectionViewCell"));
    iconLbl = new QLabel(this);
    iconLbl->setObjectName(QStringLiteral("iconLbl"));
    iconLbl->setAlignment(Qt::AlignCenter);
    textLbl = new QLabel(this);
    textLbl->setObjectName(QStringLiteral("textLbl"));
    textLbl->setTextFormat(Qt::PlainText);
    textLbl->setAlignment(Qt::AlignCenter);
}

void SportCollectionViewCell::resizeEvent(QResizeEvent* e)
{
    CollectionViewCell::resizeEvent(e);
    // The icon takes a square of the cell's width and the text the rest: a cell 100 by 130 leaves
    // 30 for the text, and one lower than it is wide leaves 0, not a negative height.
    iconLbl->setGeometry(0, 0, width(), width());
    textLbl->setGeometry(0, width(), width(), qMax(height() - width(), 0));
}

// Copies text, font, palette and style sheet; the caller's labels are neither kept nor changed,
// and alignment stays the cell's own.
void SportCollectionViewCell::loadIconLbl(const QLabel& icon, const QLabel& text)
{
    iconLbl->setText(icon.text());
    iconLbl->setFont(icon.font());
    iconLbl->setPalette(icon.palette());
    iconLbl->setStyleSheet(icon.styleSheet());
    textLbl->setText(text.text());
    textLbl->setPalette(text.palette());
    textLbl->setStyleSheet(text.styleSheet());
    textLbl->setFont(text.font());
}

} // namespace rwa

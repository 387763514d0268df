/*
 * Shows an icon above a title in a grid cell: loadIconLbl() fills the two child labels and
 * resizeEvent() places them.
 */
#include "features/common/SportCollectionViewCell.h"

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
    // A title that contains markup characters is shown as written instead of being read as rich
    // text.
    textLbl->setTextFormat(Qt::PlainText);
    textLbl->setAlignment(Qt::AlignCenter);
}

void SportCollectionViewCell::resizeEvent(QResizeEvent* e)
{
    CollectionViewCell::resizeEvent(e);
    // The icon takes a square as wide as the cell and the title the rest: at 60 x 80, that is 60 x
    // 60 and 60 x 20.
    iconLbl->setGeometry(0, 0, width(), width());
    textLbl->setGeometry(0, width(), width(), qMax(height() - width(), 0));
}

void SportCollectionViewCell::loadIconLbl(const QLabel& icon, const QLabel& text)
{
    iconLbl->setText(icon.text());
    iconLbl->setFont(icon.font());
    QPalette ip = iconLbl->palette();
    // Only the text colour is copied; the other palette colours stay the cell's own.
    ip.setColor(QPalette::WindowText, icon.palette().color(QPalette::WindowText));
    iconLbl->setPalette(ip);
    textLbl->setText(text.text());
    QPalette tp = textLbl->palette();
    tp.setColor(QPalette::WindowText, text.palette().color(QPalette::WindowText));
    textLbl->setPalette(tp);
    textLbl->setFont(text.font());
}

} // namespace rwa

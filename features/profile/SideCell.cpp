#include "features/profile/SideCell.h"

#include "features/profile/ProfileSupport.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"

namespace rwa {

SideCell::SideCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("SideCell"));
    QWidget* content = contentView();
    image = new QPushButton(content);
    image->setObjectName(QStringLiteral("image"));
    image->setFlat(true);
    image->setFocusPolicy(Qt::NoFocus);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLabel = new QLabel(content);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(systemFontOfSize(15));
    title1Label = new QPushButton(content);
    title1Label->setObjectName(QStringLiteral("title1Label"));
    title1Label->setFlat(true);
    title1Label->setFocusPolicy(Qt::NoFocus);
    title1Label->setAttribute(Qt::WA_TransparentForMouseEvents);
    title1Label->setStyleSheet(QStringLiteral("QPushButton { border: none; color: rgb(150,150,150); }"));
    press = new QLabel(content);
    press->setObjectName(QStringLiteral("press"));
    press->setTextFormat(Qt::PlainText);
    press->setFont(systemFontOfSize(12));
    arrow = disclosureArrow(content);
}

void SideCell::setGlyph(const QString& glyph, double size, const QColor& colour)
{
    image->setText(glyph);
    image->setFont(iconFont(size));
    image->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(colour.name()));
}

void SideCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const int W = width(), H = height();
    image->setGeometry(10, 0, 34, H);
    titleLabel->setGeometry(50, 0, W - 160, H);
    title1Label->setGeometry(W - 130, 0, 95, H);
    press->setGeometry(W - 130, 0, 95, H);
    arrow->setGeometry(W - 28, 0, 20, H);
}

} // namespace rwa

#include "features/profile/FilesCell.h"

#include "features/profile/ProfileSupport.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"

namespace rwa {

FilesCell::FilesCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("FilesCell"));
    QWidget* content = contentView();
    image = new QPushButton(content);
    image->setObjectName(QStringLiteral("image"));
    image->setFlat(true);
    image->setFocusPolicy(Qt::NoFocus);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    title = new QLabel(content);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFontOfSize(15));
    text = new QLabel(content);
    text->setObjectName(QStringLiteral("text"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(systemFontOfSize(14));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setStyleSheet(QStringLiteral("color: rgb(110,110,110);"));
    arrow = disclosureArrow(content);
}

void FilesCell::setGlyph(const QString& glyph, double size, const QColor& colour)
{
    image->setText(glyph);
    image->setFont(iconFont(size));
    image->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(colour.name()));
}

void FilesCell::setRightText(double space)
{
    rightText = space;
    resizeEvent(nullptr);
}

void FilesCell::resizeEvent(QResizeEvent* e)
{
    if (e) TableViewCell::resizeEvent(e);
    const int W = width(), H = height();
    image->setGeometry(10, 0, 34, H);
    title->setGeometry(50, 0, 110, H);
    arrow->setGeometry(W - 28, 0, 20, H);
    const int right = W - 30 - int(rightText > 0 ? rightText - 30 : 0);
    text->setGeometry(160, 0, right - 160, H);
}

} // namespace rwa

/*
 * Builds one menu row and lays it out by hand on each resize. The controller fills the public
 * parts whenever the row is shown, and the mark starts hidden.
 */
#include "features/profile/MineTableViewCell.h"

#include "features/common/ProfileSupport.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIViewPS.h"

namespace rwa {

MineTableViewCell::MineTableViewCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("MineTableViewCell"));
    QWidget* content = contentView();
    content->setAutoFillBackground(true);
    image = new QPushButton(content);
    image->setObjectName(QStringLiteral("image"));
    image->setFlat(true);
    image->setFocusPolicy(Qt::NoFocus);
    // The button only draws the glyph; presses fall through to the row, which handles selection.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    title = new QLabel(content);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFontOfSize(15));
    text = new QLabel(content);
    text->setObjectName(QStringLiteral("text"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(systemFontOfSize(13));
    text->setStyleSheet(QStringLiteral("color: rgb(150,150,150);"));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    redLabel = new QLabel(content);
    redLabel->setObjectName(QStringLiteral("redLabel"));
    redLabel->setStyleSheet(QStringLiteral("background: #ff3b30;"));
    redLabel->resize(8, 8);
    ps::setLayerWithCr(redLabel, redLabel->width() / 2.0);
    redLabel->hide();
    arrow = disclosureArrow(content);
}

// Clears the detail text and the mark only. Title, glyph, colour and `rightText` survive from the
// previous row, so the code that fills the cell must set them.
void MineTableViewCell::prepareForReuse()
{
    text->clear();
    redLabel->hide();
}

void MineTableViewCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const int W = width(), H = height();
    image->setGeometry(10, 0, 36, H);
    title->setGeometry(52, 0, 120, H);
    arrow->setGeometry(W - 28, 0, 20, H);
    // With W = 375 and `rightText` 0 the text ends at 345 and is 195 wide. `rightText` is read
    // only here, so a new value takes effect at the next resize.
    const int right = W - 30 - int(rightText);
    text->setGeometry(150, 0, right - 150, H);
    // Near the glyph's upper right: y is 8 in a row 44 high.
    redLabel->move(38, H / 2 - 14);
}

} // namespace rwa

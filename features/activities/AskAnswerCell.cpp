/*
 * Lays out one FAQ row: a text label that grows with the row and an arrow picture redrawn on each
 * change of state. The cell doesn't decide whether it is open; its user calls setArrowTurned() and
 * sets the text, while the row height reaches the label through resizeEvent().
 */
#include "features/activities/AskAnswerCell.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"

#include <QPainter>
#include <QTransform>

namespace rwa {

namespace {
// The arrow glyph drawn as a grey 22 x 22 picture.
QPixmap arrowPicture(bool turned)
{
    QPixmap picture(22, 22);
    // A new pixmap has undefined content, so it is cleared before the glyph is drawn.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setFont(iconFont(22));
    p.setPen(QColor(128, 128, 128));
    if (turned) {
        // The painter rotates about its origin, so the origin goes to the picture's centre (11,
        // 11) for the turn and back afterwards.
        p.translate(11, 11);
        p.rotate(90);
        p.translate(-11, -11);
    }
    p.drawText(picture.rect(), Qt::AlignCenter, glyphText(0xE62F));
    return picture;
}
} // namespace

AskAnswerCell::AskAnswerCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("AskAnswerCell"));
    setSelectionStyle(SelectionStyle::None);
    countLabel = new QLabel(contentView());
    countLabel->setObjectName(QStringLiteral("countLabel"));
    countLabel->setTextFormat(Qt::PlainText);
    countLabel->setFont(systemFontOfSize(14));
    countLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    qiantouImage = new QLabel(contentView());
    qiantouImage->setObjectName(QStringLiteral("qiantouImage"));
    qiantouImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    setArrowTurned(false);
}

QRect AskAnswerCell::closedLabelFrame(int rowWidth)
{
    return QRect(15, 10, rowWidth - 60, 30);
}

void AskAnswerCell::setArrowTurned(bool turned)
{
    m_turned = turned;
    qiantouImage->setPixmap(arrowPicture(turned));
}

void AskAnswerCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const QRect closed = closedLabelFrame(width());
    // A row of 50 gives the label 30, its closed height; a row of 150 gives it 130.
    countLabel->setGeometry(closed.x(), closed.y(), closed.width(), std::max(closed.height(), height() - 20));
    qiantouImage->setGeometry(width() - 37, 14, 22, 22);
}

} // namespace rwa

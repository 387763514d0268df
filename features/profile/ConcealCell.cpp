/*
 * Draws one selectable row with a title and a mark whose picture follows m_chosen. The cell only
 * shows state: its owner decides which row is chosen or available and tells it through the
 * setters.
 */
#include "features/profile/ConcealCell.h"

#include "foundation/ui/NSStringRwa.h"
#include "platform/core/Bundle.h"

#include <QIcon>

namespace rwa {

ConcealCell::ConcealCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("ConcealCell"));
    setSelectionStyle(SelectionStyle::None);
    title = new QLabel(contentView());
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFontOfSize(15));
    button = new QPushButton(contentView());
    button->setObjectName(QStringLiteral("button"));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The mark lets clicks through to the row, so a tap on it selects the row like a tap anywhere
    // else.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    button->setIconSize(QSize(22, 22));
    setChosen(false);
}

void ConcealCell::setChosen(bool chosen)
{
    m_chosen = chosen;
    const QString name = chosen ? QStringLiteral("conbutton") : QStringLiteral("button");
    button->setIcon(QIcon(Bundle::image(name + QStringLiteral(".png"))));
    button->setProperty("imageName", name);
}

// Only the look changes here; a grey row can still be tapped, and the table's delegate has to turn
// that tap down.
void ConcealCell::setAvailable(bool available)
{
    title->setStyleSheet(available ? QStringLiteral("color: black;") : QStringLiteral("color: grey;"));
    title->setProperty("available", available);
}

void ConcealCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    title->setGeometry(15, 0, width() - 70, height());
    // In a row 375 by 50 the title spans 15 to 320 and the mark sits at 330, 10, leaving 15 points
    // at the right.
    button->setGeometry(width() - 45, height() / 2 - 15, 30, 30);
}

} // namespace rwa

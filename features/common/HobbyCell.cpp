/*
 * Builds a list row from an icon, a title and a tick picture, and places them by hand on each
 * resize. The tick is a button used only as a picture: the state lives in m_ticked and changes
 * through setTicked, not through clicks.
 */
#include "features/common/HobbyCell.h"

#include "features/common/ProfileSupport.h"
#include "platform/core/Bundle.h"

#include <QIcon>

namespace rwa {

HobbyCell::HobbyCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("HobbyCell"));
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    image = rowGlyphButton(content);
    title = rowLabel(content, QStringLiteral("title"), 15);
    button = new QPushButton(content);
    button->setObjectName(QStringLiteral("button"));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setIconSize(QSize(22, 22));
    // Gives the button its first picture, matching the initial state.
    setTicked(false);
}

void HobbyCell::setTicked(bool ticked)
{
    m_ticked = ticked;
    button->setIcon(QIcon(Bundle::image(ticked ? QStringLiteral("bgbutton.png") : QStringLiteral("button.png"))));
    // Records the picture's name, as it can not be read back from the icon.
    button->setProperty("imageName", ticked ? QStringLiteral("bgbutton") : QStringLiteral("button"));
}

void HobbyCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const int W = width(), H = height();
    image->setGeometry(10, 0, 36, H);
    // In a row 375 wide the title ends at 317 and the tick spans 330 to 360.
    title->setGeometry(52, 0, W - 110, H);
    button->setGeometry(W - 45, H / 2 - 15, 30, 30);
}

} // namespace rwa

/*
 * Paints a black background and holds the player without owning it: the guarded pointer turns null
 * when the player is destroyed, and playerChanged is emitted only when setPlayer stores a
 * different one.
 */
#include "foundation/ui/RWVideoView.h"

namespace rwa {

RWVideoView::RWVideoView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

RWVideoView::RWVideoView(const QRect& frame, QObject* player, QWidget* parent) : RWVideoView(parent)
{
    setGeometry(frame);
    setPlayer(player);
}

void RWVideoView::setPlayer(QObject* player)
{
    if (m_player == player) return;
    m_player = player;
    emit playerChanged(player);
}

} // namespace rwa

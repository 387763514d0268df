#pragma once
// A view that shows a video player's picture. The player is any QObject that
// renders into this view (the kit links no media module, so the view only holds
// it); player() and setPlayer() read and write it.
#include <QPointer>
#include <QWidget>

namespace rwa {

class RWVideoView : public QWidget {
    Q_OBJECT
public:
    explicit RWVideoView(QWidget* parent = nullptr);
    RWVideoView(const QRect& frame, QObject* player, QWidget* parent = nullptr);

    QObject* player() const { return m_player; }
    void setPlayer(QObject* player);

signals:
    void playerChanged(QObject* player);

private:
    QPointer<QObject> m_player;
};

} // namespace rwa

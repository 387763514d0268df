#pragma once
// The loading overlay the API client lays over a caller's view while a request
// runs: a transparent cover (tag 500) over the whole view that swallows the
// touches meant for it, with an image view centred on the view that cycles the
// images "lod1" to "lod8" once every 2 s, without end. Animation steps run on
// rwa::Scheduler.
#include <QPointer>
#include <QWidget>

#include "platform/core/Scheduler.h"

class QLabel;

namespace rwa {

class LoadingOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTag = 500;
    static constexpr int kFrameCount = 8;
    static constexpr qint64 kCycleMs = 2000;
    static constexpr qint64 kFrameMs = kCycleMs / kFrameCount;

    // Lays a new overlay on `view` unless it already holds a view with tag 500
    // (then nothing is added and nullptr is returned). nullptr for no view.
    static LoadingOverlay* showOn(QWidget* view);
    // Removes the first view with tag 500 inside `view`, if any; returns whether one was removed.
    static bool removeFrom(QWidget* view);
    // The first view with tag 500 among the descendants of `view` (not `view` itself).
    static QWidget* findIn(QWidget* view);

    explicit LoadingOverlay(QWidget* view);
    ~LoadingOverlay() override;

    int currentFrame() const { return m_frame; } // 0 .. kFrameCount-1 ("lod1" .. "lod8")
    bool isAnimating() const { return m_task != 0; }
    QLabel* imageView() const { return m_image; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void layoutImage();
    void showFrame(int frame);
    void step();

    QLabel* m_image = nullptr;
    int m_frame = 0;
    Scheduler::TaskId m_task = 0;
};

} // namespace rwa

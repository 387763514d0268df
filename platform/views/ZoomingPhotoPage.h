#pragma once
// A zoomable photo page of the photo browser: an inner zoom view holding the
// picture (aspect fit, centred), a loading indicator while the picture downloads
// through ImageLoader, and, after a failed download, a reload button that starts
// the download again.
//
// Zooming: a touchpad pinch or Ctrl + wheel zooms about the pointer, a double
// click zooms in to the maximum scale about the point (or back out to 1 when
// zoomed). The scale stays within minimumZoomScale .. maximumZoomScale. While
// zoomed in, dragging pans the picture, kept so that it covers the page where it
// is larger than the page; the page then claims the drag from an enclosing
// PagedScrollView ("rwaClaimsPan").
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "platform/views/Animation.h"

class QPushButton;

namespace rwa {

class ActivityIndicator;

class ZoomingPhotoPage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kZoomAnimationMs = 250;
    static QString reloadTitle();

    explicit ZoomingPhotoPage(QWidget* parent = nullptr);
    ~ZoomingPhotoPage() override;

    // Loads `url` (the placeholder shows meanwhile; the indicator spins), decoded off the
    // main thread to fit the page; zoomed in, the page swaps in the picture at its own size.
    void setImageUrl(const QUrl& url, const QPixmap& placeholder = QPixmap());
    // Shows a picture at hand (no download).
    void setImage(const QPixmap& image);
    void reload();
    QUrl imageUrl() const { return m_url; }
    QPixmap image() const { return m_image; }
    bool hasLoadedImage() const { return m_loaded; }
    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }

    double zoomScale() const { return m_scale; }
    // Zooms about the page's centre (or `focus`, in page coordinates), within the limits.
    void setZoomScale(double scale, bool animated = false);
    void zoomAt(double scale, const QPointF& focus, bool animated = false);
    double minimumZoomScale() const { return m_minScale; }
    double maximumZoomScale() const { return m_maxScale; }
    void setZoomLimits(double minimum, double maximum);
    // Scale 1, centred.
    void resetZoom();

    // Where the picture is drawn, in page coordinates.
    QRectF imageRect() const;
    QPointF panOffset() const { return m_pan; }

    QWidget* zoomView() const { return m_zoomView; }
    QWidget* loadingIndicator() const;
    QPushButton* reloadButton() const { return m_reload; }

signals:
    void loadFinished(bool ok);
    void zoomChanged(double scale);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    friend class ZoomView;
    QRectF fittedRect() const;
    QPointF clampPan(const QPointF& pan, double scale) const;
    void apply(double scale, const QPointF& pan);
    void startLoad();
    void finishLoad(const QPixmap& pm, quint64 generation, bool full);
    // Zoomed in on a picture fitted to the page: loads it at its own size.
    void loadFullSize();

    QWidget* m_zoomView = nullptr;
    ActivityIndicator* m_indicator = nullptr;
    QPushButton* m_reload = nullptr;
    QUrl m_url;
    QPixmap m_image;
    QPixmap m_placeholder;
    double m_scale = 1.0;
    double m_minScale = 1.0;
    double m_maxScale = 3.0;
    QPointF m_pan;
    QPointF m_dragLast;
    bool m_dragging = false;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_failed = false;
    bool m_full = false; // m_image is the picture at its own size, not fitted to the page
    bool m_fullAsked = false;
    quint64 m_generation = 0;
    QPointer<Animation> m_zoomAnimation;
};

// A spinning loading indicator; it turns on the scheduler while shown and animating.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kStepMs = 80;
    explicit ActivityIndicator(QWidget* parent = nullptr);
    ~ActivityIndicator() override;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_task != 0; }
    int step() const { return m_step; }
    void setColor(const QColor& c)
    {
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    quint64 m_task = 0;
    int m_step = 0;
    QColor m_color = Qt::white;
};

} // namespace rwa
